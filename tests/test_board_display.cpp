// The sizing of the board view and the main window, the drawing requests
// of Tegn, through the core and the recording window, and the board's
// pixels at every scale.
#include "display/BoardDisplay.h"
#include "game/LevelFile.h"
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
using vrangsti::PixelScale;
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

    void cellsAtWholePixels_data()
    {
        QTest::addColumn<float>("twipsPerPixel");  // of the screen's widget pixels
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<bool>("wholeTwips");
        // Qt takes the whole device pixel ratio (2 at 168, 192 and 216 dots
        // per inch, 3 at 288) and leaves the rest to the twips.
        QTest::newRow("96 dpi") << 15.0F << 645 << true;
        QTest::newRow("100 dpi") << 14.4F << 619 << false;
        QTest::newRow("108 dpi") << 1440.0F / 108 << 573 << false;
        QTest::newRow("110 dpi") << 1440.0F / 110 << 563 << false;
        QTest::newRow("120 dpi") << 12.0F << 516 << true;
        QTest::newRow("144 dpi") << 10.0F << 430 << true;
        QTest::newRow("168 dpi") << 1440.0F / 84 << 737 << false;
        QTest::newRow("192 dpi") << 15.0F << 645 << true;
        QTest::newRow("216 dpi") << 1440.0F / 108 << 573 << false;
        QTest::newRow("288 dpi") << 15.0F << 645 << true;
    }

    // Every cell 43 x 41 pixels at its whole-pixel place, however far from
    // the first, as Tegn's copies in twips come to at the board's scale;
    // where a pixel is a whole number of twips that is the screen's scale.
    void cellsAtWholePixels()
    {
        QFETCH(float, twipsPerPixel);
        QFETCH(int, tileWidth);
        QFETCH(bool, wholeTwips);
        const PixelScale screen{twipsPerPixel, twipsPerPixel};
        const int n = vrangsti::MaxBoardSize;
        vrangsti::GameState state;
        state.BoardSize = n;
        vrangsti::RecordingWindow sizing({}, screen);
        vrangsti::SizeBoard(state, sizing);
        QCOMPARE(int(state.TileWidth), tileWidth);
        const PixelScale board = vrangsti::BoardScale(screen);
        QCOMPARE(board.TwipsPerPixelX == screen.TwipsPerPixelX, wholeTwips);
        QCOMPARE(board.TwipsPerPixelY, screen.TwipsPerPixelY);
        // The board's scale of its own board is itself.
        QCOMPARE(vrangsti::BoardScale(board).TwipsPerPixelX, board.TwipsPerPixelX);

        const vrangsti::BoardPicture picture(state, sizing.TileStripHeight());
        const vrangsti::CellPixels cells(board, picture.TileWidth(), picture.TileHeight());
        QCOMPARE(cells.TileWidth(), 43);
        QCOMPARE(cells.TileHeight(), 41);
        const auto pixels = [&board](const TwipsRect& twips) {
            return vrangsti::PixelRect{board.WholePixelsX(twips.Left), board.WholePixelsY(twips.Top),
                                       board.WholePixelsX(twips.Width), board.WholePixelsY(twips.Height)};
        };
        for (int k = 1; k <= n; ++k) {
            const vrangsti::PixelRect expected{(k - 1) * 43, (k - 1) * 41, 43, 41};
            QCOMPARE(cells.Cell(k, k), expected);
            if (!(pixels(picture.Destination(k, k)) == expected) ||
                !(pixels(picture.Destination(k, 1)) == cells.Cell(k, 1)) ||
                !(pixels(picture.Destination(1, k)) == cells.Cell(1, k))) {
                QFAIL(qPrintable(QStringLiteral("cell %1 at %2, %3")
                                     .arg(k)
                                     .arg(board.PixelsX(picture.ColumnLeft(k)))
                                     .arg(board.PixelsY(picture.RowTop(k)))));
            }
        }
        for (std::int16_t value = 1; value <= 9; ++value) {
            QCOMPARE(board.WholePixelsX(picture.SourceLeft(value)), cells.SourceLeft(value));
            QCOMPARE(cells.SourceLeft(value), (value - 1) * 43);
        }
        // The marker centred across its cell, 120 twips above its bottom.
        state.PlayerX = static_cast<std::int16_t>(n);
        state.PlayerY = 1;
        const vrangsti::MarkerCircle marker = picture.Marker();
        QVERIFY(std::abs(board.PixelsX(marker.CentreX) - ((n - 1) * 43 + 21.5)) < 0.01);
        QVERIFY(std::abs(board.PixelsY(marker.CentreY) - (41 - 120 / twipsPerPixel)) < 0.01);

        // The view: every cell and the frame round them, and reported back
        // in the screen's twips of the same pixels.
        for (const int size : {1, 5, 80, 100, n}) {
            state.BoardSize = size;
            vrangsti::SizeBoard(state, sizing);
            const int width = board.WholePixelsX(sizing.BoardViewWidth());
            const int height = board.WholePixelsY(sizing.BoardViewHeight());
            QVERIFY2(width >= size * 43 + 2 && width <= size * 43 + 4, qPrintable(QString::number(width)));
            QVERIFY2(height >= size * 41 + 2 && height <= size * 41 + 4, qPrintable(QString::number(height)));
            const double reported = vrangsti::ScreenTwipsX(screen, board, sizing.BoardViewWidth());
            QCOMPARE(screen.WholePixelsX(reported), width);
            if (wholeTwips) {
                QCOMPARE(float(reported), sizing.BoardViewWidth());
            }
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
