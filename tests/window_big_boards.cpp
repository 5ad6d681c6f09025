// Boards of every size the level reader takes, on a real display: the
// window stays on the screen and follows the player press by press, tiles
// in their places, and the board comes back exact after the window was
// hidden and shown again.
#include "big_board.h"
#include "window_game.h"

using namespace vrangsti::testing;

class BigBoardsTest : public QObject {
    Q_OBJECT

private slots:
    void windowOnTheScreenFollowsThePlayer_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("presses");
        QTest::newRow("20 x 20, all of it in the window") << 20 << 19;
        QTest::newRow("400 x 400") << 400 << 30;
        QTest::newRow("1000 x 1000") << 1000 << 30;
        QTest::newRow("2000 x 2000, the largest") << 2000 << 30;
    }

    void windowOnTheScreenFollowsThePlayer()
    {
        QFETCH(int, n);
        QFETCH(int, presses);
        GameRun game;
        const std::string level = BigLevel(n);
        game.Folder().Write(1, level);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();

        QTRY_VERIFY_WITH_TIMEOUT(WholeScreen.contains(session.FrameGeometry(window)), PatienceMs);
        QString problem;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (problem = CheckPlayerCell(session.Screenshot(), Sight(session, window), level, n, 1, 1))
                .isEmpty(),
            qPrintable(problem), PatienceMs);

        // Far enough to leave the first screenful of a large board, the
        // player's whole cell in sight after every press.
        for (int at = 2; at <= 1 + presses; ++at) {
            QVERIFY2(session.KeysTo(window, {QStringLiteral("ctrl")}), "the game does not have the keyboard");
            QTRY_VERIFY2_WITH_TIMEOUT(
                (problem = CheckPlayerCell(session.Screenshot(), Sight(session, window), level, n, at, at))
                    .isEmpty(),
                qPrintable(QStringLiteral("after press %1: ").arg(at - 1) + problem), PatienceMs);
        }
        QVERIFY(WholeScreen.contains(session.FrameGeometry(window)));

        // Hidden and shown again, the window is painted anew from what the
        // view keeps: every cell in sight exact.
        const int at = 1 + presses;
        session.Run(QStringLiteral("xdotool"),
                    {QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
        QVERIFY2(session.Activate(window), "the game does not get the keyboard");
        QTRY_VERIFY2_WITH_TIMEOUT(
            (problem = CheckPlayerCell(session.Screenshot(), Sight(session, window), level, n, at, at, 40))
                .isEmpty(),
            qPrintable(QStringLiteral("after being shown again: ") + problem), PatienceMs);
    }
};

QTEST_GUILESS_MAIN(BigBoardsTest)
#include "window_big_boards.moc"
