// The fit of the main window to its monitor and the rules window's place,
// as plain functions: each row a board, a monitor, a frame and a ratio, and
// for each its result and that the result is a fixed point (applied to it
// again, nothing changes).
#include "display/WindowPlacement.h"

#include <QTest>

using namespace vrangsti;

// Lets Qt Test keep these structs in a QVariant, which addColumn and QFETCH below rely on. The
// macro has to stand at global scope, outside any namespace, hence the qualified names.
Q_DECLARE_METATYPE(vrangsti::Spot)
Q_DECLARE_METATYPE(vrangsti::Extent)
Q_DECLARE_METATYPE(vrangsti::Area)
Q_DECLARE_METATYPE(vrangsti::Border)

namespace {

// Openbox's frame at 96 dots per inch, and a thick one.
const Border Openbox{1, 21, 1, 5};
// Across, this frame adds 8 pixels to the inside size and down it adds 34; Openbox's adds 2 and
// 26. The expected values below subtract these sums.
const Border Thick{4, 30, 4, 4};
const Area Monitor1280{0, 0, 1280, 1024};
// A second monitor to the right, and its free area under a top panel.
const Area Right1024{1280, 0, 1024, 768};
// The panel takes 28 rows off the top, so the bottom edge is still 768: 28 + 740.
const Area RightUnderPanel{1280, 28, 1024, 740};
// Thickness of a scroll bar. A board cut in one direction gets this much extra in the other, so
// that the bar does not cover cells.
constexpr int Bar = 16;

// Used in failure messages, for the fit got and the fit expected alike, so the two can be compared
// by eye.
QString Text(const MainWindowFit& fit)
{
    return QStringLiteral("%1 x %2 at %3,%4%5")
        .arg(fit.Inside.Width)
        .arg(fit.Inside.Height)
        .arg(fit.Corner.X)
        .arg(fit.Corner.Y)
        .arg(fit.ScrollBars ? QStringLiteral(" with scroll bars") : QString());
}

}  // namespace

// Qt Test runs each slot once for each row that the slot of the same name ending in _data adds. A
// row's values are matched to the columns by order, and QFETCH finds them by column name and exact
// type, so a change to a column has to be made in both slots.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindow_data()
    {
        QTest::addColumn<Extent>("wanted");
        QTest::addColumn<Area>("free");
        QTest::addColumn<Border>("frame");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<Extent>("inside");  // now; empty: never placed
        QTest::addColumn<Spot>("corner");    // the frame's, now
        // From here on the expected result: the inside size without the frame, then whether there
        // are scroll bars, then the frame's top left corner.
        QTest::addColumn<Extent>("size");
        QTest::addColumn<bool>("bars");
        QTest::addColumn<Spot>("place");

        // A 5 x 5 board in a 234 x 263 inside area, the menu bar included.
        const Extent five{234, 263};
        QTest::newRow("fits, stays") << five << Monitor1280 << Openbox << 1.0 << five << Spot{100, 80} << five
                                     << false << Spot{100, 80};
        QTest::newRow("first placement, on the monitor") << five << Monitor1280 << Openbox << 1.0 << Extent{}
                                                         << Spot{100, 80} << five << false << Spot{100, 80};
        // Framed, the board is 263 + 26 = 289 tall; from 900 it would end at 1189, past 1024, so
        // the corner goes up to 735.
        QTest::newRow("first placement low: pulled up")
            << five << Monitor1280 << Openbox << 1.0 << Extent{} << Spot{100, 900} << five << false
            << Spot{100, 1024 - 263 - 26};
        // The frame reaches from 1200 to 1436, past the right edge at 1280, yet stays: with the
        // size unchanged, the place the player chose is kept.
        QTest::newRow("moved partly off by the player, same size: stays")
            << five << Monitor1280 << Openbox << 1.0 << five << Spot{1200, -10} << five << false
            << Spot{1200, -10};
        QTest::newRow("at the monitor's top edge: not pushed down by its caption")
            << five << Monitor1280 << Openbox << 1.0 << Extent{} << Spot{40, 0} << five << false
            << Spot{40, 0};
        // A 20 x 20 board: 879 x 899 inside.
        const Extent twenty{879, 899};
        // 700 + 881 = 1581 is past 1280, so the left edge becomes 399. Down, 50 + 925 = 975 still
        // fits, so that coordinate is untouched: each direction is corrected by itself.
        QTest::newRow("larger board, grows past the right edge: pulled left")
            << twenty << Monitor1280 << Openbox << 1.0 << five << Spot{700, 50} << twenty << false
            << Spot{1280 - 881, 50};
        QTest::newRow("larger board, grows past the bottom: pulled up")
            << twenty << Monitor1280 << Openbox << 1.0 << five << Spot{10, 400} << twenty << false
            << Spot{10, 1024 - 925};
        // 899 is more than the 742 left inside the frame, so the height is cut and the width grows
        // by the bar to 895. Framed, that is 897, which from 1300 ends at 2197, short of 2304, so
        // the window moves up but not sideways.
        QTest::newRow("onto a smaller monitor: cut to its height, scroll bar, on it")
            << twenty << Right1024 << Openbox << 1.0 << twenty << Spot{1300, 30}
            << Extent{879 + Bar, 768 - 26} << true << Spot{1300, 0};
        // The framed height is exactly the free 740, so the top can only be at 28, below the
        // panel, not at the monitor's own 0.
        QTest::newRow("free area under a panel")
            << twenty << RightUnderPanel << Thick << 1.0 << twenty << Spot{1290, 0}
            << Extent{879 + Bar, 740 - 34} << true << Spot{1290, 28};
        QTest::newRow("too large both ways: the whole free area")
            << Extent{3000, 3000} << Monitor1280 << Openbox << 1.0 << Extent{} << Spot{-50, -50}
            << Extent{1278, 998} << true << Spot{0, 0};
        // 1500 is cut to 1280 - 2 = 1278, and the bar along the bottom makes the height 316, which
        // fits easily.
        QTest::newRow("cut in width only: taller by the bar where it fits")
            << Extent{1500, 300} << Monitor1280 << Openbox << 1.0 << Extent{} << Spot{0, 0}
            << Extent{1278, 300 + Bar} << true << Spot{0, 0};
        // At ratio 2 Qt's frame is never narrower than the window manager's;
        // at 3 it may be, and a logical pixel is kept free at each edge.
        QTest::newRow("ratio 2, to the edge") << twenty << Area{0, 0, 640, 512} << Openbox << 2.0 << five
                                              << Spot{300, 0} << Extent{638, 486} << true << Spot{0, 0};
        QTest::newRow("ratio 2, large board on a wide monitor: to the edge exactly")
            << Extent{600, 300} << Area{0, 0, 1600, 900} << Openbox << 2.0 << five << Spot{1200, 10}
            << Extent{600, 300} << false << Spot{1600 - 602, 10};
        // The right limit is 1066 - 1 = 1065, which puts the left edge at 463; the top moves from
        // 0 to 1 for the same reason.
        QTest::newRow("ratio 3, a logical pixel kept free")
            << Extent{600, 300} << Area{0, 0, 1066, 600} << Openbox << 3.0 << five << Spot{900, 0}
            << Extent{600, 300} << false << Spot{1065 - 602, 1};
        // One pixel at each edge and then the frame come off: 1066 - 2 - 2 = 1062 across, 600 - 2
        // - 26 = 572 down.
        QTest::newRow("ratio 3, fills the monitor less two pixels each way")
            << Extent{3000, 3000} << Area{0, 0, 1066, 600} << Openbox << 3.0 << Extent{} << Spot{0, 0}
            << Extent{1062, 572} << true << Spot{1, 1};
    }

    void mainWindow()
    {
        QFETCH(Extent, wanted);
        QFETCH(Area, free);
        QFETCH(Border, frame);
        QFETCH(double, ratio);
        QFETCH(Extent, inside);
        QFETCH(Spot, corner);
        QFETCH(Extent, size);
        QFETCH(bool, bars);
        QFETCH(Spot, place);
        const MainWindowRequest request{wanted, Bar, free, frame, ratio, inside, corner};
        const MainWindowFit fit = FitMainWindow(request);
        const MainWindowFit expected{size, bars, place};
        QVERIFY2(fit == expected, qPrintable(Text(fit) + QStringLiteral(", not ") + Text(expected)));

        // The whole window on the free area wherever the game moved or sized
        // it; and applied to its own result, the fit changes nothing.
        if (fit.Inside != inside || fit.Corner != corner || inside == Extent{}) {
            // The corner is the frame's while the size is the inside's, so the borders are added
            // to the size and not to the position.
            const Area outer{fit.Corner.X, fit.Corner.Y, fit.Inside.Width + frame.Left + frame.Right,
                             fit.Inside.Height + frame.Top + frame.Bottom};
            QVERIFY(outer.Left >= free.Left && outer.Top >= free.Top && outer.Right() <= free.Right() &&
                    outer.Bottom() <= free.Bottom());
        }
        // The first result goes in as the window's present state. If this moved or resized it
        // again, repeated fitting would make the window creep or flicker.
        const MainWindowFit again =
            FitMainWindow(MainWindowRequest{wanted, Bar, free, frame, ratio, fit.Inside, fit.Corner});
        QVERIFY2(again == fit, qPrintable(Text(again)));
    }

    // Monitors side by side in device pixels, as in the game's tests: B at
    // twice the pixels of C, where an 8 x 8 board is 726 x 734 on B and
    // 363 x 367 on C; and one monitor above another.
    void resizeSendsBack_data()
    {
        QTest::addColumn<Area>("from");  // the monitor whose size the window has
        QTest::addColumn<Area>("to");    // the monitor its middle is on now
        QTest::addColumn<Area>("now");
        QTest::addColumn<Extent>("size");  // what `to` asks for
        // True where the window, resized with its corner kept, would have its middle back on
        // `from`. That monitor would ask for the old size again, and the two sizes would alternate
        // without end.
        QTest::addColumn<bool>("back");

        const Area b{1280, 0, 1280, 1024};
        const Area c{2560, 0, 1024, 768};
        const Extent onB{726, 734};
        const Extent onC{363, 367};
        // The middle is near 2233 + 363 = 2596, on C, which starts at 2560. At C's width it would
        // be near 2233 + 181 = 2414, on B again.
        QTest::newRow("dragged onto C at B's size, its corner kept: C's size is back on B")
            << b << c << Area{2233, 117, 726, 734} << onC << true;
        QTest::newRow("and at C's size on B: B's size is back on C")
            << c << b << Area{2233, 117, 363, 367} << onB << true;
        QTest::newRow("middle on C's first column: C's size is back on B")
            << b << c << Area{2198, 0, 726, 734} << onC << true;
        // 2378 + 181 = 2559 is the last column before C. One pixel further, in the next row, the
        // middle comes to 2560 and the answer turns.
        QTest::newRow("at C's size still on B's last column")
            << b << c << Area{2378, 117, 726, 734} << onC << true;
        QTest::newRow("a pixel further, at C's size on C: fitted there, stays")
            << b << c << Area{2379, 117, 726, 734} << onC << false;
        QTest::newRow("let go well on C") << b << c << Area{2660, 117, 726, 734} << onC << false;
        // At B's size the middle goes from about 2081 to 2263, still short of 2560, so growing
        // does not carry it back to C.
        QTest::newRow("growing onto B from C, far enough: stays")
            << c << b << Area{1900, 117, 363, 367} << onB << false;
        // The middle is near 2363, which is on B already. C's size would leave it on B too, but
        // the window has not crossed over, so the answer is false.
        QTest::newRow("middle not on the monitor it is said to be on: no loop")
            << b << c << Area{2000, 117, 726, 734} << onC << false;
        QTest::newRow("a monitor of the same ratio: the size stays, and so does the monitor")
            << b << c << Area{2233, 117, 726, 734} << onB << false;

        const Area top{0, 0, 1280, 1024};
        const Area bottom{0, 1024, 1280, 1024};
        // The same rule downwards: the middle is at about 700 + 367 = 1067, below the border at
        // 1024, and at 367 tall it would be near 883, above it. From 900, in the next row, it
        // would be near 1083 and stay below.
        QTest::newRow("dragged down onto the lower monitor: its size is back on the upper")
            << top << bottom << Area{100, 700, 726, 734} << onC << true;
        QTest::newRow("dragged down far enough") << top << bottom << Area{100, 900, 726, 734} << onC << false;
    }

    void resizeSendsBack()
    {
        QFETCH(Area, from);
        QFETCH(Area, to);
        QFETCH(Area, now);
        QFETCH(Extent, size);
        QFETCH(bool, back);
        QCOMPARE(ResizeSendsBack(from, to, now, size), back);
    }

    void rulesWindow_data()
    {
        QTest::addColumn<Spot>("wanted");  // the main frame's right edge, 265 twips down
        // Needed for the second choice: where the right side has no room, the rules window's right
        // edge goes against this one.
        QTest::addColumn<int>("mainLeft");
        QTest::addColumn<Area>("free");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<Spot>("place");

        // The rules window's frame: 327 x 211 at 96 dots per inch.
        QTest::newRow("beside, on the right") << Spot{240, 118} << 4 << Monitor1280 << 1.0 << Spot{240, 118};
        // 953 + 327 = 1280: touching the monitor's edge still counts as fitting.
        QTest::newRow("right edge exactly") << Spot{953, 18} << 700 << Monitor1280 << 1.0 << Spot{953, 18};
        QTest::newRow("near the right edge: on the main window's left")
            << Spot{1200, 318} << 960 << Monitor1280 << 1.0 << Spot{960 - 327, 318};
        // On the right it would end at 1427, on the left it would start at -127. With neither
        // possible it is pushed back to 1280 - 327 = 953, over the main window.
        QTest::newRow("room on neither side: as near as the monitor allows")
            << Spot{1100, 18} << 200 << Monitor1280 << 1.0 << Spot{953, 18};
        QTest::newRow("main window fills the monitor")
            << Spot{1280, 18} << 0 << Monitor1280 << 1.0 << Spot{953, 18};
        QTest::newRow("near the bottom: up to the bottom edge, on the right")
            << Spot{240, 1000} << 4 << Monitor1280 << 1.0 << Spot{240, 1024 - 211};
        QTest::newRow("main window off the monitor's left: clamped at the left edge")
            << Spot{-400, 18} << -700 << Monitor1280 << 1.0 << Spot{0, 18};
        QTest::newRow("free area right of a side panel: clamped at its left edge")
            << Spot{-400, 18} << -700 << Area{48, 0, 1232, 1024} << 1.0 << Spot{48, 18};
        QTest::newRow("ratio 3, at the left edge: a logical pixel in")
            << Spot{-200, 18} << -500 << Area{0, 0, 1066, 600} << 3.0 << Spot{1, 18};
        QTest::newRow("second monitor, right edge: left of the main window there")
            << Spot{2200, 40} << 1900 << Right1024 << 1.0 << Spot{1900 - 327, 40};
        // 1400 - 327 = 1073 is left of this monitor's edge at 1280, so the left side is refused
        // although the first monitor has pixels there.
        QTest::newRow("second monitor, left of it would cross onto the first: as near as it allows")
            << Spot{2200, 40} << 1400 << Right1024 << 1.0 << Spot{2304 - 327, 40};
        QTest::newRow("free area under a panel")
            << Spot{1500, 10} << 1290 << RightUnderPanel << 1.0 << Spot{1500, 28};
        QTest::newRow("ratio 2, right edge exactly")
            << Spot{313, 9} << 100 << Area{0, 0, 640, 512} << 2.0 << Spot{313, 9};
        QTest::newRow("ratio 2, near the right edge: on the left")
            << Spot{600, 9} << 400 << Area{0, 0, 640, 512} << 2.0 << Spot{400 - 327, 9};
        // The limit is 1065, and 900 + 327 is past it; the left side would start at -227. So the
        // window ends at 1065, and its top moves from 0 to 1.
        QTest::newRow("ratio 3, a logical pixel from the edge")
            << Spot{900, 0} << 100 << Area{0, 0, 1066, 600} << 3.0 << Spot{1065 - 327, 1};
    }

    void rulesWindow()
    {
        QFETCH(Spot, wanted);
        QFETCH(int, mainLeft);
        QFETCH(Area, free);
        QFETCH(double, ratio);
        QFETCH(Spot, place);
        // The frame is already included here, so unlike the main window's fit no border is passed
        // or added.
        const Extent outer{327, 211};
        const Spot got = PlaceRulesWindow(wanted, outer, mainLeft, free, ratio);
        QCOMPARE(got.X, place.X);
        QCOMPARE(got.Y, place.Y);
        // Checked for every row, with no exception for a place the player chose. Right() and
        // Bottom() are the edges just past the area, as a window ending at 1280 has to pass.
        QVERIFY(got.X >= free.Left && got.Y >= free.Top && got.X + outer.Width <= free.Right() &&
                got.Y + outer.Height <= free.Bottom());
        // A window put on the main window's left has to stay there when its own place is the one
        // wanted: 633 + 327 = 960 fits, so it is taken as it is.
        const Spot again = PlaceRulesWindow(got, outer, mainLeft, free, ratio);
        QCOMPARE(again.X, got.X);
        QCOMPARE(again.Y, got.Y);
    }
};

// No application object is created: the functions under test work on plain numbers and need no
// display.
QTEST_APPLESS_MAIN(WindowPlacementTest)
#include "test_window_placement.moc"
