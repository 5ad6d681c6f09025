// The real game played through on a real display: window settings as the
// window manager sees them, the window following the board, the keys, the
// completion message and a clean end; and "Avslutt".
#include "window_game.h"

#include <QRegularExpression>

using namespace vrangsti::testing;

namespace {

// Level 1: two by two, one Ctrl to the goal. Level 2: three by three: Ctrl
// down onto a right arrow, Enter, and two Ctrl to the goal.
constexpr const char* SmallLevel = "2,1,1\r\n1099\r\n";
constexpr const char* TurnLevel = "3,1,1\r\n399190999\r\n";

}  // namespace

class PlayTest : public QObject {
    Q_OBJECT

private slots:
    void playThrough()
    {
        GameRun game;
        game.Folder().Write(1, SmallLevel);
        game.Folder().Write(2, TurnLevel);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const auto& session = game.Session();

        // A close button and nothing that changes the window's size.
        // Minimising, and a fullscreen that the game undoes at once, are
        // what openbox offers any window.
        const QString actions = QString::fromLatin1(
            session.Run(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")}));
        QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")), qPrintable(actions));
        for (const char* action :
             {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"}) {
            QVERIFY2(!actions.contains(QLatin1String(action)), qPrintable(actions));
        }

        // 2 x 2: the inside area 1665 - 90 twips wide, 105 pixels.
        const QRect first = session.FrameGeometry(window);
        QCOMPARE(session.InsideGeometry(window).width(), 105);

        // Alt and F10 on their own leave the keys with the board.
        QVERIFY(game.KeysTo(window, {QStringLiteral("alt"), QStringLiteral("ctrl")}));
        const QString width = WaitForValue([&] { return session.InsideGeometry(window).width(); }, 148);
        QVERIFY2(width.isEmpty(), qPrintable(QStringLiteral("inside width ") + width));
        QCOMPARE(session.FrameGeometry(window).topLeft(), first.topLeft());

        QVERIFY(
            game.KeysTo(window, {QStringLiteral("F10"), QStringLiteral("ctrl"), QStringLiteral("KP_Enter"),
                                 QStringLiteral("ctrl"), QStringLiteral("ctrl")}));
        const QString message = session.WaitForWindow(QStringLiteral("Gratulerer"));
        QVERIFY(!message.isEmpty());
        QVERIFY(game.RunsFor(500ms));  // the message waits for the player
        QVERIFY2(game.KeysTo(message, {QStringLiteral("Return")}), "the message does not get the keyboard");
        QVERIFY(game.Ended());
        QCOMPARE(game.ExitStatus(), QProcess::NormalExit);
        QCOMPARE(game.ExitCode(), 0);
    }

    void avsluttEndsAtOnce()
    {
        GameRun game;
        game.Folder().Write(1, TurnLevel);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        QVERIFY(game.KeysTo(window, {QStringLiteral("ctrl")}));
        QVERIFY(game.Menu(window, 12, 3));  // "Fil", "Avslutt"
        QVERIFY(game.Ended());
        QCOMPARE(game.ExitStatus(), QProcess::NormalExit);
        QCOMPARE(game.ExitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(PlayTest)
#include "window_play.moc"
