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

    // The rules window's frame starts where the main window's ends, exactly,
    // and 265 twips below its top, at any scale and board size.
    void rulesWindowBeside_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("side");
        QTest::newRow("120 dpi, 7 x 7") << 120 << 7;
        QTest::newRow("120 dpi, 5 x 5") << 120 << 5;
        QTest::newRow("144 dpi, 7 x 7") << 144 << 7;
        QTest::newRow("144 dpi, 6 x 6") << 144 << 6;
    }

    void rulesWindowBeside()
    {
        QFETCH(int, dpi);
        QFETCH(int, side);
        GameRun game(dpi);
        const QByteArray cells(side * side - 1, '9');
        game.Folder().Write(1, (QByteArray::number(side) + ",1,1\r\n" + cells + "0\r\n").toStdString());
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const auto& session = game.Session();
        // "Hjelp": the second menu title, found right of "Fil" at this scale.
        QVERIFY(game.Menu(window, 48 * dpi / 96, 1));
        const QString rules = session.WaitForWindow(QStringLiteral("Regler"));
        QVERIFY(!rules.isEmpty());
        // There, and staying there.
        QRect main;
        QRect beside;
        const auto placed = [&] {
            main = session.FrameGeometry(window);
            beside = session.FrameGeometry(rules);
            return beside.left() == main.left() + main.width();
        };
        QVERIFY2(WaitUntil(placed) && HoldsFor(placed, 500ms),
                 qPrintable(QStringLiteral("main %1 wide at %2, rules at %3")
                                .arg(main.width())
                                .arg(main.left())
                                .arg(beside.left())));
        const double drop = 265.0 * dpi / 1440.0;
        const int top = beside.top() - main.top();
        QVERIFY2(std::abs(top - drop) < 1.0, qPrintable(QString::number(top)));
    }
};

QTEST_GUILESS_MAIN(HighDpiTest)
#include "window_high_dpi.moc"
