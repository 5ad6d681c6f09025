// The game without a display to open: one line that says so on standard
// error, status 1, and no abort, so no core file.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

class NoDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void noDisplay_data()
    {
        QTest::addColumn<QString>("display");  // empty: none set
        QTest::newRow("none set") << QString();
        QTest::newRow("a server that is not there") << QStringLiteral(":4711");
        QTest::newRow("a name that is no display") << QStringLiteral("no such display");
    }

    void noDisplay()
    {
        QFETCH(QString, display);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(QString::fromLatin1(name));
        }
        if (!display.isEmpty()) {
            environment.insert(QStringLiteral("DISPLAY"), display);
        }
        QProcess game;
        game.setProcessEnvironment(environment);
        game.setWorkingDirectory(work.path());
        // An abort would leave a core file here.
        game.setChildProcessModifier([] {
            const rlimit core{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_CORE, &core);
        });
        game.start(qEnvironmentVariable("VRANGSTI_GAME"), {});
        QVERIFY(game.waitForFinished(10000));
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 1);
        QCOMPARE(game.readAllStandardError(), QByteArray("vrangsti: no display could be opened\n"));
        QCOMPARE(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(NoDisplayTest)
#include "test_no_display.moc"
