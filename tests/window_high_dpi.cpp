// The real game at 120 dots per inch (Xft.dpi 120, 12 twips per pixel): the
// board keeps cells of 43 x 41 device pixels, copied unscaled, 10 pixels in
// from the inside area's left edge.
#include "window_game.h"

#include <QImage>

#include <cmath>

using namespace vrangsti::testing;

namespace {

// Three by three blank cells (framed green, no arrow) but the goal, with
// the player on the goal in the bottom right corner, clear of the top row.
constexpr const char* BlankLevel = "3,3,3\r\n999999990\r\n";
constexpr QRgb Field = qRgb(4, 254, 4);
constexpr QRgb Frame = qRgb(4, 2, 4);

// The lengths of the runs of one colour along a line of pixels.
QList<int> Runs(const QImage& image, QPoint from, QPoint step, int count, QRgb colour)
{
    QList<int> runs;
    int length = 0;
    for (int i = 0; i < count; ++i) {
        const QPoint at = from + step * i;
        if (image.pixel(at) == colour) {
            ++length;
        } else if (length > 0) {
            runs << length;
            length = 0;
        }
    }
    if (length > 0) {
        runs << length;
    }
    return runs;
}

}  // namespace

class HighDpiTest : public QObject {
    Q_OBJECT

private slots:
    void cellsStayInDevicePixels()
    {
        GameRun game(120);
        game.Folder().Write(1, BlankLevel);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const QRect inside = game.Session().InsideGeometry(window);

        // The first tile row: the top row of near-black within the window,
        // once the board is drawn.
        QImage screen;
        int top = -1;
        QVERIFY2(WaitUntil([&] {
                     screen = game.Session().Screenshot();
                     for (int y = inside.top(); !screen.isNull() && y <= inside.bottom() && top < 0; ++y) {
                         if (screen.pixel(inside.left() + 20, y) == Frame) {
                             top = y;
                         }
                     }
                     return top >= 0;
                 }),
                 "no tiles in the window");
        QVERIFY(top > inside.top());
        // The view's own black frame one pixel outside the tiles, the tiles
        // 120 twips = 10 pixels in from the inside area's left edge.
        QCOMPARE(screen.pixel(inside.left() + 10, top + 20), qRgb(0, 0, 0));
        QCOMPARE(screen.pixel(inside.left() + 11, top + 20), Frame);

        // Across the top row: three cells of 41 green columns between frames
        // of 2 (1 at the ends), 43 pixels a cell; down the first column: two
        // cells of 39 green rows, 41 pixels a cell, then the goal row.
        QCOMPARE(Runs(screen, QPoint(inside.left() + 11, top + 20), QPoint(1, 0), 3 * 43, Field),
                 (QList<int>{41, 41, 41}));
        QCOMPARE(Runs(screen, QPoint(inside.left() + 11, top + 20), QPoint(1, 0), 3 * 43, Frame),
                 (QList<int>{1, 2, 2, 1}));
        QCOMPARE(Runs(screen, QPoint(inside.left() + 20, top), QPoint(0, 1), 3 * 41, Field),
                 (QList<int>{39, 39, 39}));
        QCOMPARE(Runs(screen, QPoint(inside.left() + 20, top), QPoint(0, 1), 3 * 41, Frame),
                 (QList<int>{1, 2, 2, 1}));
        // Right of the tiles, inside the view's frame, the drawing area's
        // black: the view is 3 x 516 + 35 twips, 132 device pixels.
        QCOMPARE(screen.pixel(inside.left() + 11 + 3 * 43, top + 20), qRgb(0, 0, 0));
    }
};

QTEST_GUILESS_MAIN(HighDpiTest)
#include "window_high_dpi.moc"
