// The board as the main window draws it, pixel by pixel on the retained
// image: tiles copied plainly into their cells, the goal black, the marker
// red on the player's cell and covered at its lowest row by the tile below.
#include "display/BoardPixels.h"
#include "support/Waiting.h"
#include "test_ui_game.h"
#include "view/BoardImage.h"
#include "view/TileStrip.h"

#include <QAction>
#include <QApplication>
#include <QPaintEvent>
#include <QTest>

using vrangsti::Form1;
using vrangsti::testing::RecordedGame;
using vrangsti::testing::WaitUntil;

namespace {

constexpr int W = 43;  // a cell in pixels at 96 dots per inch
constexpr int H = 41;
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);

// Whether the cell (column, row), counted from 1, shows exactly `tile` of
// the strip (1 to 9), leaving out the rows from `skipFrom` on.
bool CellShowsTile(const QImage& board, const QImage& strip, int column, int row, int tile, int skipFrom = H)
{
    for (int y = 0; y < skipFrom; ++y) {
        for (int x = 0; x < W; ++x) {
            if (board.pixel((column - 1) * W + x, (row - 1) * H + y) != strip.pixel((tile - 1) * W + x, y)) {
                return false;
            }
        }
    }
    return true;
}

bool CellIsBlack(const QImage& board, int column, int row)
{
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (board.pixel((column - 1) * W + x, (row - 1) * H + y) != Black) {
                return false;
            }
        }
    }
    return true;
}

// The regions that a widget is asked to paint.
class PaintedRegions : public QObject {
public:
    explicit PaintedRegions(QWidget& widget) { widget.installEventFilter(this); }
    QRegion Painted;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            Painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

}  // namespace

class BoardViewTest : public QObject {
    Q_OBJECT

private slots:
    void everyCellShowsItsValue()
    {
        // 3 x 3 with every value; the player on the goal in the middle.
        RecordedGame game({"3,2,2\n123405678\n"});
        Form1& window = *game.window;
        QCOMPARE(game.desktop.Ends(), 0);
        const QImage& board = window.Picture1->Pixels();
        QCOMPARE(board.size(), QSize(3 * W, 3 * H));
        const QImage& strip = window.Picture2.Picture();
        const int values[3][3] = {{1, 2, 3}, {4, 0, 5}, {6, 7, 8}};
        for (int row = 1; row <= 3; ++row) {
            for (int column = 1; column <= 3; ++column) {
                const int v = values[row - 1][column - 1];
                if (v != 0) {
                    QVERIFY2(CellShowsTile(board, strip, column, row, v),
                             qPrintable(QStringLiteral("cell %1,%2").arg(column).arg(row)));
                }
            }
        }
        // The goal is black but for the marker, which lies on black here.
        const QPoint centre(W + 21, H + 33);
        QCOMPARE(board.pixel(centre), Red);
        QCOMPARE(board.pixel(W + 2, H + 2), Black);
        QCOMPARE(board.pixel(W + 21, H + 20), Black);  // above the marker
    }

    void valueNineShowsTheFramedEmptyField()
    {
        RecordedGame game({"2,1,1\n1990\n"});
        Form1& window = *game.window;
        const QImage& board = window.Picture1->Pixels();
        QCOMPARE(board.pixel(W + 0, 0), qRgb(4, 2, 4));      // frame
        QCOMPARE(board.pixel(W + 21, 20), qRgb(4, 254, 4));  // no arrow in the middle
        QVERIFY(CellShowsTile(board, window.Picture2.Picture(), 2, 1, 9));
        QVERIFY(CellIsBlack(board, 2, 2));
    }

    void markerIsCoveredByTheTileBelowAndLeavesNoTrace()
    {
        // Column 1 heading down over arrows; the goal far away at (3, 3).
        RecordedGame game({"3,1,1\n311311310\n"});
        Form1& window = *game.window;
        const QImage strip = window.Picture2.Picture();
        {
            const QImage& board = window.Picture1->Pixels();
            QCOMPARE(board.pixel(21, 33), Red);
            QCOMPARE(board.pixel(21, 33 - 8), Black);  // the outline at the top
            // The tile below was copied after the marker: it shows whole.
            QVERIFY(CellShowsTile(board, strip, 1, 2, 3));
            // Above the marker the player's own tile is untouched.
            QVERIFY(CellShowsTile(board, strip, 1, 1, 3, 24));
        }
        window.Picture1->KeyDown(vrangsti::KeyControl);
        {
            const QImage& board = window.Picture1->Pixels();
            QVERIFY(CellShowsTile(board, strip, 1, 1, 3));  // no trace
            QCOMPARE(board.pixel(21, H + 33), Red);
            QVERIFY(CellShowsTile(board, strip, 1, 3, 3));
        }
        // Two drawings of the same state give the same picture.
        const QImage once = window.Picture1->Pixels().copy();
        window.Picture1->KeyDown(65);
        QCOMPARE(window.Picture1->Pixels(), once);
    }

    void markerInTheBottomRowIsNotCovered()
    {
        RecordedGame game({"1,1,1\n0\n"});
        Form1& window = *game.window;
        const QImage& board = window.Picture1->Pixels();
        QCOMPARE(board.size(), QSize(W, H));
        QCOMPARE(board.pixel(21, 33), Red);
        // Centred across the cell: as much red left of the centre as right.
        int left = 0;
        int right = 0;
        for (int x = 0; x < W; ++x) {
            if (board.pixel(x, 33) == Red) {
                (x < 21 ? left : right) += 1;
            }
        }
        QVERIFY(std::abs(left - (right - 1)) <= 1);
        QVERIFY(board.pixel(21, 40) != Red);  // the outline at the lowest row
        QVERIFY(board.pixel(21, 40) == Black);
    }

    void restartShowsTheFileAsItIsNow_data()
    {
        QTest::addColumn<QByteArray>("changed");
        QTest::newRow("last row") << "6,1,1\n" + QByteArray(30, '1') + "234567\n";
        QTest::newRow("right half of each row") << "6,1,1\n" + QByteArray("111222").repeated(6) + "\n";
        QTest::newRow("one cell in the middle")
            << "6,1,1\n" + QByteArray(20, '1') + "8" + QByteArray(15, '1') + "\n";
        QTest::newRow("all but the first row") << "6,1,1\n111111" + QByteArray(30, '9') + "\n";
    }

    // A level file changed beyond its first row after its load: "Start
    // level på nytt" shows the board as the file now holds it, cell for
    // cell, and the view is asked to paint every changed cell again.
    void restartShowsTheFileAsItIsNow()
    {
        QFETCH(QByteArray, changed);
        RecordedGame game({("6,1,1\n" + QByteArray(36, '1') + "\n").constData()});
        Form1& window = *game.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Picture1->KeyDown(vrangsti::KeyControl);  // a step first
        QCoreApplication::processEvents();
        game.folder.Write(1, changed.toStdString());
        PaintedRegions paints(*window.Picture1);
        window.mnuRestart->trigger();
        QVERIFY2(WaitUntil([&] { return !paints.Painted.isEmpty(); }), "the view is not painted");
        QCOMPARE(game.desktop.Ends(), 0);

        const vrangsti::TileStrip tiles;
        vrangsti::BoardImage reference(tiles, window.Picture1->BoardScale());
        vrangsti::GameState state = window.State();
        vrangsti::SizeBoard(state, reference);
        vrangsti::Tegn(state, reference, reference);
        QCOMPARE(window.Picture1->Pixels(), reference.Pixels());
        const QByteArray cells = changed.mid(changed.indexOf('\n') + 1, 36);
        for (int k = 0; k < 36; ++k) {
            if (cells[k] != '1') {
                const QRect cell(1 + (k % 6) * W, 1 + (k / 6) * H, W, H);  // inside the frame
                QVERIFY2((QRegion(cell) - paints.Painted).isEmpty(),
                         qPrintable(QStringLiteral("cell %1,%2 not painted").arg(k % 6 + 1).arg(k / 6 + 1)));
            }
        }
    }

    void viewReportsTheLengthOfItsPixels_data()
    {
        QTest::addColumn<float>("twipsPerPixel");
        QTest::addColumn<bool>("wholeTwips");
        QTest::newRow("96 dpi") << 15.0F << true;
        QTest::newRow("120 dpi") << 12.0F << true;
        QTest::newRow("144 dpi") << 10.0F << true;
        QTest::newRow("100 dpi") << 14.4F << false;
        QTest::newRow("108 dpi") << 1440.0F / 108 << false;
        QTest::newRow("110 dpi") << 1440.0F / 110 << false;
        QTest::newRow("168 dpi") << 1440.0F / 84 << false;
    }

    // The window is fitted to the size the view reports, in the screen's
    // pixels: that size must hold every pixel of the view, however wide the
    // board, and where a pixel is a whole number of twips it is the size
    // set.
    void viewReportsTheLengthOfItsPixels()
    {
        QFETCH(float, twipsPerPixel);
        QFETCH(bool, wholeTwips);
        const vrangsti::PixelScale screen{twipsPerPixel, twipsPerPixel};
        const vrangsti::TileStrip tiles;
        vrangsti::BoardView view(nullptr, tiles, {screen, 1.0});
        const std::int16_t tileWidth = *vrangsti::TileWidthTwips(screen);
        for (const int n : {1, 5, 80, 400, 2000}) {
            const float width = static_cast<float>(n * tileWidth + 35.0);
            const float height = static_cast<float>(n * 41 * twipsPerPixel + 35.0);
            view.SetWidthTwips(width);
            view.SetHeightTwips(height);
            // The cells and a frame round them, and a pixel or two to spare.
            QVERIFY2(view.width() >= n * W + 2 && view.width() <= n * W + 4, qPrintable(QString::number(n)));
            QVERIFY2(view.height() >= n * H + 2 && view.height() <= n * H + 4,
                     qPrintable(QString::number(n)));
            QCOMPARE(screen.WholePixelsX(view.WidthTwips()), view.width());
            QCOMPARE(screen.WholePixelsY(view.HeightTwips()), view.height());
            if (wholeTwips) {
                QCOMPARE(view.WidthTwips(), width);
                QCOMPARE(view.HeightTwips(), height);
            }
        }
    }

    void viewFollowsTheBoardFromLevelToLevel()
    {
        const std::string seven = "7,1,1\n" + std::string(49, '1') + "\n";
        RecordedGame game({"5,1,3\n3333333333110112222222222\n", seven.c_str()});
        Form1& window = *game.window;
        // The cells and a one-pixel frame around them, 8 pixels in.
        QCOMPARE(window.Picture1->size(), QSize(5 * W + 2, 5 * H + 2));
        QCOMPARE(window.Picture1->pos(), QPoint(8, 8));
        const QSize small = window.size();
        window.Picture1->KeyDown(vrangsti::KeyControl);
        window.Picture1->KeyDown(vrangsti::KeyControl);
        QCOMPARE(int(window.State().CurrentLevel), 2);
        QCOMPARE(window.Picture1->size(), QSize(7 * W + 2, 7 * H + 2));
        QCOMPARE(window.Picture1->Pixels().size(), QSize(7 * W, 7 * H));
        QCOMPARE(window.Picture1->pos(), QPoint(8, 8));
        QCOMPARE(window.size() - small, QSize(2 * W, 2 * H));
        QCOMPARE(game.desktop.Ends(), 0);
    }
};

QTEST_MAIN(BoardViewTest)
#include "test_board_view.moc"
