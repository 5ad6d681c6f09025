// What Qt says while the game opens its display still reaches standard
// error once the display is open: held back while it is tried, then passed
// on with the categories Qt writes. On Wayland alone nothing is said about
// X11.
#include "support/LevelFolder.h"
#include "support/WestonSession.h"
#include "support/XSession.h"

#include <QProcess>
#include <QTest>

using namespace vrangsti::testing;

namespace {

constexpr const char* Level = "3,1,1\n399190999\n";

// The game on a folder of one level, its standard error read by the test.
void StartGame(QProcess& game, const QProcessEnvironment& environment, const LevelFolder& folder)
{
    game.setProcessEnvironment(environment);
    game.start(qEnvironmentVariable("VRANGSTI_GAME"),
               {QStringLiteral("--levels"), QString::fromStdString(folder.Path().string())});
}

}  // namespace

class StartMessagesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's platform messages of the start, asked for by the player, on X11.
    void qtMessagesAreKept()
    {
        XSession session;
        QVERIFY2(session.Start(), qPrintable(session.Error()));
        LevelFolder folder;
        folder.Write(1, Level);
        QProcessEnvironment environment = session.Environment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=true"));
        QProcess game;
        StartGame(game, environment, folder);
        QVERIFY(game.waitForStarted(5000));
        QVERIFY(!session.WaitForWindow(QStringLiteral("Vrangsti")).isEmpty());
        QByteArray said;
        // Said while the application was made, so held and passed on: the
        // plugin's load, and the screen the xcb plugin found.
        QVERIFY(WaitUntil([&] {
            return (said += game.readAllStandardError()).contains("\nqt.qpa.screen: initializeScreens");
        }));
        QVERIFY2(said.startsWith("qt.qpa.plugin: init_platform called with pluginNamesWithArguments \"xcb\""),
                 said.left(300).constData());
        QVERIFY(said.contains("\nqt.qpa.plugin: Successfully loaded Qt platform plugin \"xcb\"\n"));
        // Each once.
        QCOMPARE(said.count("Successfully loaded Qt platform plugin"), 1);
        QVERIFY(!said.contains("no display could be opened"));
        game.kill();
        game.waitForFinished(5000);
    }

    // A Wayland session without an X server: the game runs natively and
    // says nothing of X11, not even a failed attempt at it.
    void waylandAloneSaysNothingOfX11()
    {
        WestonSession session(false);
        QVERIFY2(session.Start(), qPrintable(session.Error()));
        LevelFolder folder;
        folder.Write(1, Level);
        QProcessEnvironment environment = session.Environment();
        // The Wayland plugin's own messages only, to see the window come:
        // every warning of any other category is still written.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.wayland=true"));
        QProcess game;
        StartGame(game, environment, folder);
        QVERIFY(game.waitForStarted(5000));
        QByteArray said;
        QVERIFY(WaitUntil(
            [&] { return (said += game.readAllStandardError()).contains("xdg_toplevel.configure"); }));
        QCOMPARE(game.state(), QProcess::Running);
        for (const QByteArray& line : said.split('\n')) {
            if (line.isEmpty()) {
                continue;
            }
            QVERIFY2(line.startsWith("qt.qpa.wayland: "), line.constData());
            QVERIFY2(!line.contains("xcb") && !line.contains("X11") && !line.contains("could not connect"),
                     line.constData());
        }
        game.kill();
        game.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(StartMessagesTest)
#include "window_start_messages.moc"
