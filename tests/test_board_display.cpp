// The sizing of the board view and the main window, and the drawing
// requests of Tegn, through the core and the recording window.
#include "play/Game.h"
#include "recording/RecordingWindow.h"
#include "support/LevelFolder.h"

#include <QTest>

#include <string>

using vrangsti::CircleOp;
using vrangsti::ClearOp;
using vrangsti::CopyOp;
using vrangsti::DrawOp;
using vrangsti::FillOp;
using vrangsti::RecordingWindow;
using vrangsti::TwipsRect;

namespace {

std::string Board(int n, int column, int row, char fill)
{
    return std::to_string(n) + "," + std::to_string(column) + "," + std::to_string(row) + "\n" +
           std::string(static_cast<std::size_t>(n * n), fill) + "\n";
}

}  // namespace

class BoardDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void sizing_data()
    {
        QTest::addColumn<float>("twipsPerPixel");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<float>("viewWidth");
        QTest::addColumn<float>("viewHeight");
        QTest::addColumn<float>("windowWidth");
        QTest::addColumn<float>("windowHeight");
        QTest::newRow("5 x 5 at 96 dpi") << 15.0F << 5 << 645 << 3260.0F << 3110.0F << 3600.0F << 4030.0F;
        QTest::newRow("1 x 1 at 96 dpi") << 15.0F << 1 << 645 << 680.0F << 650.0F << 1020.0F << 1570.0F;
        QTest::newRow("7 x 7 at 96 dpi") << 15.0F << 7 << 645 << 4550.0F << 4340.0F << 4890.0F << 5260.0F;
        QTest::newRow("5 x 5 at 120 dpi") << 12.0F << 5 << 516 << 2615.0F << 2495.0F << 2955.0F << 3415.0F;
        // 43 x 13.0909... = 562.909... rounds to 563.
        QTest::newRow("5 x 5 at 110 dpi")
            << 1440.0F / 110.0F << 5 << 563 << 5 * 563 + 35.0F << 5 * 41 * (1440.0F / 110.0F) + 35.0F
            << 5 * 563 + 375.0F << 5 * 41 * (1440.0F / 110.0F) + 955.0F;
    }

    void sizing()
    {
        QFETCH(float, twipsPerPixel);
        QFETCH(int, n);
        QFETCH(int, tileWidth);
        QFETCH(float, viewWidth);
        QFETCH(float, viewHeight);
        QFETCH(float, windowWidth);
        QFETCH(float, windowHeight);
        const vrangsti::testing::LevelFolder levels;
        levels.Write(1, Board(n, 1, 1, '1'));
        RecordingWindow window(levels.Path(), {twipsPerPixel, twipsPerPixel});
        vrangsti::Game game(window, window, window);
        game.NewGame();
        QCOMPARE(int(game.State().TileWidth), tileWidth);
        QCOMPARE(window.BoardViewWidth(), viewWidth);
        QCOMPARE(window.BoardViewHeight(), viewHeight);
        QCOMPARE(window.MainWindowWidth(), windowWidth);
        QCOMPARE(window.MainWindowHeight(), windowHeight);
    }

    void sizesFollowEachLoad()
    {
        const vrangsti::testing::LevelFolder levels;
        levels.Write(1, "5,1,3\n3333333333110112222222222\n");
        levels.Write(2, Board(7, 1, 1, '1'));
        RecordingWindow window(levels.Path());
        vrangsti::Game game(window, window, window);
        game.NewGame();
        QCOMPARE(window.MainWindowWidth(), 3600.0F);
        game.RestartLevel();  // the same level: the same sizes
        QCOMPARE(window.MainWindowWidth(), 3600.0F);
        QCOMPARE(window.MainWindowHeight(), 4030.0F);
        game.HandleKey(vrangsti::KeyControl);
        game.HandleKey(vrangsti::KeyControl);
        QCOMPARE(int(game.State().CurrentLevel), 2);
        QCOMPARE(window.BoardViewWidth(), 4550.0F);
        QCOMPARE(window.BoardViewHeight(), 4340.0F);
        QCOMPARE(window.MainWindowWidth(), 4890.0F);
        QCOMPARE(window.MainWindowHeight(), 5260.0F);
    }

    void tegnDrawsColumnByColumn()
    {
        // 2 x 2: column 1 holds 1 over 0 (the goal), column 2 holds 8 over 9;
        // the player stands on the top left cell.
        const vrangsti::testing::LevelFolder levels;
        levels.Write(1, "2,1,1\n1809\n");
        RecordingWindow window(levels.Path());
        vrangsti::Game game(window, window, window);
        game.NewGame();
        const auto tile = [](float left, float top, int value) {
            return DrawOp{
                CopyOp{TwipsRect{left, top, 645, 615}, TwipsRect{(value - 1) * 645.0F, 0, 645, 615}}};
        };
        const std::vector<DrawOp> expected = {
            ClearOp{}, FillOp{vrangsti::Red}, tile(0, 0, 1),
            CircleOp{322.5F, 495.0F, 120.0F, vrangsti::Black},  // right after its own cell
            // (1, 2) is the goal: no tile.
            tile(645, 0, 8),    // the rightmost tile of the strip
            tile(645, 615, 9),  // beyond the strip's right edge
        };
        QCOMPARE(window.LastDrawing().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QVERIFY2(window.LastDrawing()[i] == expected[i], qPrintable(QStringLiteral("request %1").arg(i)));
        }
    }

    void markerFollowsThePlayer()
    {
        const vrangsti::testing::LevelFolder levels;
        levels.Write(1, Board(5, 1, 5, '6'));  // up and right from the bottom left
        RecordingWindow window(levels.Path(), {12.0F, 12.0F});
        vrangsti::Game game(window, window, window);
        game.NewGame();
        game.HandleKey(vrangsti::KeyControl);
        int circles = 0;
        for (const DrawOp& op : window.LastDrawing()) {
            if (const auto* circle = std::get_if<CircleOp>(&op)) {
                ++circles;
                // Column 2, row 4 at 12 twips per pixel: 516 x 492 twips a cell.
                QCOMPARE(circle->CentreX, 516.0F + 258.0F);
                QCOMPARE(circle->CentreY, 3 * 492.0F + 372.0F);
            }
        }
        QCOMPARE(circles, 1);
    }
};

QTEST_APPLESS_MAIN(BoardDisplayTest)
#include "test_board_display.moc"
