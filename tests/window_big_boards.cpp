// Boards larger than the screen on a real display: the window stays on the
// screen and follows the player, tiles in their places.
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
        QTest::newRow("100 x 100") << 100 << 40;
        QTest::newRow("150 x 150") << 150 << 40;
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

        // Far enough to leave the first screenful of a large board.
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
        for (int i = 0; i < presses; ++i) {
            keys << QStringLiteral("ctrl");
        }
        session.Run(QStringLiteral("xdotool"), keys, 30000);
        const int at = 1 + presses;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (problem = CheckPlayerCell(session.Screenshot(), Sight(session, window), level, n, at, at))
                .isEmpty(),
            qPrintable(problem), PatienceMs);
        QVERIFY(WholeScreen.contains(session.FrameGeometry(window)));
    }
};

QTEST_GUILESS_MAIN(BigBoardsTest)
#include "window_big_boards.moc"
