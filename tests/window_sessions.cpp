// The window tests' own footing: a wait whose check never holds ends at its
// limit, in wall time, with what its last look saw, also where a look takes
// long or runs a program that never ends; and a session, with the game on
// it, leaves no process running once it is over, under the window managers
// that start helpers of their own.
#include "window_game.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <set>

#include <unistd.h>

using namespace vrangsti::testing;

namespace {

using Look = std::function<QString(const XSession&, int)>;

// The running processes (no zombies) whose environment holds `variable`.
std::set<int> Running(const QByteArray& variable)
{
    std::set<int> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // After the name in parentheses, which may hold blanks: the state.
        const QByteArray text = stat.readAll();
        if (text.mid(text.lastIndexOf(')') + 2, 1) == "Z") {
            continue;
        }
        QFile environment(QStringLiteral("/proc/%1/environ").arg(entry));
        const QByteArrayList variables =
            environment.open(QIODevice::ReadOnly) ? environment.readAll().split('\0') : QByteArrayList();
        if (variables.contains(variable)) {
            found.insert(pid);
        }
    }
    return found;
}

QString Names(const std::set<int>& processes)
{
    QStringList names;
    for (const int pid : processes) {
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray line = command.open(QIODevice::ReadOnly) ? command.readAll() : QByteArray();
        names << QStringLiteral("%1 %2").arg(pid).arg(
            QString::fromLocal8Bit(line).replace(QChar(0), QChar(' ')));
    }
    return names.join(QStringLiteral("; "));
}

}  // namespace

class SessionsTest : public QObject {
    Q_OBJECT

private slots:
    void waitEndsAtItsLimit_data()
    {
        QTest::addColumn<Look>("look");
        QTest::addColumn<int>("lookMs");        // how long one look takes
        QTest::addColumn<QString>("lastSeen");  // what the failed wait names, %n the number of looks
        QTest::newRow("a quick look")
            << Look([](const XSession&, int n) { return QStringLiteral("look %1").arg(n); }) << 0
            << QStringLiteral("look %n");
        // Work in the test's own process cannot be cut: the last look ends
        // after the limit.
        QTest::newRow("a look of 400 ms in the test") << Look([](const XSession&, int n) {
            QThread::msleep(400);
            return QStringLiteral("look %1").arg(n);
        }) << 400 << QStringLiteral("look %n");
        // A program that does not end in time is cut at the limit, and its
        // look counts for nothing.
        QTest::newRow("a program that does not end") << Look([](const XSession& session, int) {
            session.Run(QStringLiteral("sleep"), {QStringLiteral("20")}, 20000);
            return QStringLiteral("the program ended");
        }) << 0 << QStringLiteral("no look ended within the limit");
        QTest::newRow("a look, then a program that does not end") << Look([](const XSession& session, int n) {
            if (n > 1) {
                session.Run(QStringLiteral("sleep"), {QStringLiteral("20")}, 20000);
            }
            return QStringLiteral("look %1").arg(n);
        }) << 0 << QStringLiteral("look 1");
    }

    void waitEndsAtItsLimit()
    {
        QFETCH(Look, look);
        QFETCH(int, lookMs);
        QFETCH(QString, lastSeen);
        const XSession session;  // not started: its programs run all the same
        int looks = 0;
        QElapsedTimer took;
        took.start();
        const QString said = WaitForCheck([&] { return look(session, ++looks); }, 1500ms);
        const qint64 ms = took.elapsed();
        QVERIFY2(ms >= 1500 && ms <= 1500 + lookMs + 1000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QVERIFY2(said.startsWith(QStringLiteral("after 1.")) && said.contains(QStringLiteral(" of 1.5 s: ")),
                 qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral(": ") +
                               QString(lastSeen).replace(QStringLiteral("%n"), QString::number(looks))),
                 qPrintable(said));
    }

    // Every process of the session, and every one its programs started,
    // ends with it: the window manager's helpers, the session bus and what
    // it started on demand for the game (accessibility, settings).
    void nothingLeftRunning_data()
    {
        QTest::addColumn<QString>("manager");
        for (const char* manager : {"openbox", "kwin_x11", "mutter", "xfwm4"}) {
            QTest::newRow(manager) << QString::fromLatin1(manager);
        }
    }

    void nothingLeftRunning()
    {
        QFETCH(QString, manager);
        qputenv("VRANGSTI_WINDOW_MANAGER", manager.toLatin1());
        // A mark that every program of the session inherits, the bus's
        // services too, and no other test's.
        const QByteArray mark = QByteArray::number(::getpid()) + '-' + manager.toLatin1();
        qputenv("VRANGSTI_SESSION_MARK", mark);
        const QByteArray ours = "VRANGSTI_SESSION_MARK=" + mark;
        {
            GameRun game;
            game.Folder().Write(1, "2,1,1\n1099\n");
            const QString window = game.Start();
            QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
            const std::set<int> started = Running(ours);
            // The server, the bus, the window manager and the game at least.
            QVERIFY2(started.size() >= 4, qPrintable(Names(started)));
        }
        std::set<int> left;
        const auto gone = [&] {
            left = Running(ours);
            return left.empty();
        };
        QVERIFY2(WaitUntil(gone, 10s), qPrintable(QStringLiteral("still running: ") + Names(left)));
    }
};

QTEST_GUILESS_MAIN(SessionsTest)
#include "window_sessions.moc"
