// The board view keeps the drawing calls, not their pixels, and makes the
// pixels of the part it paints. Whatever the calls, every part it makes
// must be exactly what the calls, drawn one by one on a bitmap, leave in
// that place: after Tegn's whole drawings (the tile below covers the
// marker's lowest row, a goal cell below leaves it visible, no trace of an
// earlier marker stays), after any other sequence of the four calls, at a
// device pixel ratio of 1 and 2, on a scrolled part of a large board, and
// when only the cells a drawing changed are made again.
#include "display/BoardDisplay.h"
#include "view/BoardDrawing.h"
#include "view/BoardImage.h"
#include "view/TileStrip.h"

#include <QTest>

#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace vrangsti;

namespace {

GameState Board(const std::string& digits, int size)
{
    GameState state;
    state.BoardSize = size;
    state.Cells = CellGrid(size);
    for (int k = 0; k < size * size; ++k) {
        state.Cells(k % size + 1, k / size + 1) = static_cast<std::int16_t>(digits[k] - '0');
    }
    return state;
}

// Every value in every neighbourhood: no two rows alike.
std::string Mixed(int size)
{
    std::string digits;
    for (int row = 1; row <= size; ++row) {
        for (int column = 1; column <= size; ++column) {
            digits.push_back(static_cast<char>('0' + (column * 7 + row * 3 + column * row) % 10));
        }
    }
    return digits;
}

QString FirstDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size()) {
        return QStringLiteral("sizes differ: %1 x %2 instead of %3 x %4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                return QStringLiteral("pixel (%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
            }
        }
    }
    return {};
}

bool HasRed(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                return true;
            }
        }
    }
    return false;
}

QImage Rendered(const BoardDrawing& drawing, const QRect& part, int factor)
{
    QImage image(part.size(), QImage::Format_RGB32);
    drawing.Render(image, part.topLeft(), factor);
    return image;
}

// What the view shows after a drawing when it makes only what changed: the
// pixels it showed before, and the changed parts made again.
void RepaintChanges(QImage& shown, const QRect& sight, BoardDrawing& drawing, int factor)
{
    const BoardDrawing::Changes changes = drawing.TakeChanges();
    QRegion region;
    if (changes.Whole) {
        region = sight;
    }
    for (const QRect& rect : changes.Region) {
        region += QRect(rect.topLeft() * factor, rect.size() * factor) & sight;
    }
    for (const QRect& rect : region) {
        const QImage part = Rendered(drawing, rect, factor);
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                shown.setPixel(rect.left() - sight.left() + x, rect.top() - sight.top() + y,
                               part.pixel(x, y));
            }
        }
    }
}

using Places = std::vector<std::pair<int, int>>;

}  // namespace

Q_DECLARE_METATYPE(Places)

class DrawingEquivalence : public QObject {
    Q_OBJECT

private slots:
    void tegnAsOnTheBitmap_data();
    void tegnAsOnTheBitmap();
    void anyCallsAsOnTheBitmap_data();
    void anyCallsAsOnTheBitmap();
    void scrolledLargeBoard();
};

void DrawingEquivalence::tegnAsOnTheBitmap_data()
{
    QTest::addColumn<float>("twipsPerPixel");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("size");
    QTest::addColumn<Places>("places");

    // Row by row: 1 2 3 4 5 / 6 7 8 9 0 / 0 1 9 2 3 / 4 0 5 6 7 / 8 9 0 1 2
    const QString small = QStringLiteral("1234567890019234056789012");
    // Above an arrow, above a goal, above a 9, on the goal, on a 9, in the
    // bottom row, in the middle, in the corners; one step at a time too.
    const Places everywhere{{1, 1}, {5, 1}, {4, 1}, {5, 2}, {4, 2}, {2, 5}, {3, 3},
                            {1, 4}, {5, 5}, {1, 5}, {3, 4}, {5, 4}, {4, 4}, {4, 5}};
    QTest::newRow("96 dpi") << 15.0F << 1 << small << 5 << everywhere;
    QTest::newRow("120 dpi") << 12.0F << 1 << small << 5 << everywhere;
    // Tiles a little wider than their place: some columns overlap by a pixel.
    QTest::newRow("100 dpi") << 14.4F << 1 << small << 5 << everywhere;
    // Tiles a little narrower: a black gap between some columns.
    QTest::newRow("110 dpi") << 1440.0F / 110.0F << 1 << small << 5 << everywhere;
    // Two device pixels to a pixel: blocks of 2 x 2, the marker in device
    // pixels.
    QTest::newRow("192 dpi, ratio 2") << 15.0F << 2 << small << 5 << everywhere;
    QTest::newRow("288 dpi, ratio 3") << 15.0F << 3 << small << 5 << everywhere;
    QTest::newRow("240 dpi, ratio 2") << 12.0F << 2 << small << 5 << everywhere;
    QTest::newRow("one goal cell") << 15.0F << 1 << QStringLiteral("0") << 1 << Places{{1, 1}};
    QTest::newRow("one arrow cell") << 15.0F << 1 << QStringLiteral("8") << 1 << Places{{1, 1}};
    // Wide enough that the 100 dpi columns come to overlap; the marker on
    // both sides of an overlap, and at the board's far edges.
    const Places wide{{36, 10}, {37, 10}, {37, 11}, {35, 39}, {40, 40}, {40, 1}, {1, 40}, {20, 20}};
    QTest::newRow("40 x 40 at 100 dpi") << 14.4F << 1 << QString::fromStdString(Mixed(40)) << 40 << wide;
    QTest::newRow("40 x 40 at 96 dpi") << 15.0F << 1 << QString::fromStdString(Mixed(40)) << 40 << wide;
    QTest::newRow("40 x 40 at 144 dpi") << 10.0F << 1 << QString::fromStdString(Mixed(40)) << 40 << wide;
    QTest::newRow("player off the board") << 15.0F << 1 << small << 5 << Places{{0, 0}, {6, 3}, {2, 2}};
}

void DrawingEquivalence::tegnAsOnTheBitmap()
{
    QFETCH(float, twipsPerPixel);
    QFETCH(int, factor);
    QFETCH(QString, digits);
    QFETCH(int, size);
    QFETCH(Places, places);

    const TileStrip tiles;
    const PixelScale scale{twipsPerPixel, twipsPerPixel};
    BoardImage sizing(tiles, scale, factor);
    GameState state = Board(digits.toStdString(), size);
    SizeBoard(state, sizing);
    BoardDrawing drawing(tiles, scale);
    drawing.SetNextArea(DrawingArea(scale, sizing.BoardViewWidth(), sizing.BoardViewHeight()));

    // One drawing drawn again and again, as the game does after each press;
    // each checked against a fresh bitmap drawn step by step, whole, in
    // parts, and as the view shows it when it makes only what changed.
    QImage shown;
    QRect sight;
    for (const auto& [column, row] : places) {
        state.PlayerX = static_cast<std::int16_t>(column);
        state.PlayerY = static_cast<std::int16_t>(row);
        Tegn(state, sizing, drawing);
        BoardImage stepByStep(tiles, scale, factor);
        SizeBoard(state, stepByStep);
        Tegn(state, stepByStep, stepByStep);
        const QImage& expected = stepByStep.Pixels();
        const QString where = QStringLiteral("player at (%1, %2)").arg(column).arg(row);
        QVERIFY2(!expected.isNull(), qPrintable(where));
        if (shown.isNull()) {
            sight = expected.rect();
            shown = QImage(sight.size(), QImage::Format_RGB32);
            shown.fill(Qt::blue);  // nothing shown yet
        }
        RepaintChanges(shown, sight, drawing, factor);
        QString difference = FirstDifference(shown, expected);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(where + QStringLiteral(", only changes made: ") + difference));
        difference = FirstDifference(drawing.Picture(factor), expected);
        QVERIFY2(difference.isEmpty(), qPrintable(where + QStringLiteral(": ") + difference));
        // Parts of any size and place, cut across cells and the marker.
        std::minstd_rand random(static_cast<unsigned>(column * 100 + row));
        for (int k = 0; k < 12; ++k) {
            const int x = static_cast<int>(random() % expected.width());
            const int y = static_cast<int>(random() % expected.height());
            const QRect part =
                QRect(x, y, 1 + static_cast<int>(random() % 97), 1 + static_cast<int>(random() % 89)) &
                expected.rect();
            difference = FirstDifference(Rendered(drawing, part, factor), expected.copy(part));
            QVERIFY2(difference.isEmpty(),
                     qPrintable(where + QStringLiteral(", part at (%1, %2): ").arg(x).arg(y) + difference));
        }
        const bool onBoard = column >= 1 && column <= size && row >= 1 && row <= size;
        QCOMPARE(HasRed(expected), onBoard);
    }
}

void DrawingEquivalence::anyCallsAsOnTheBitmap_data()
{
    QTest::addColumn<float>("twipsPerPixel");
    QTest::addColumn<int>("factor");
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= 6; ++seed) {
        QTest::addRow("96 dpi, seed %u", seed) << 15.0F << 1 << seed;
        QTest::addRow("100 dpi, seed %u", seed) << 14.4F << 1 << seed;
        QTest::addRow("ratio 2, seed %u", seed) << 15.0F << 2 << seed;
    }
}

// Calls in any order: copies on and off the cells, partly or wholly outside
// the strip or the area, circles of any fill and outline, clears in between,
// and Tegn's whole drawing with calls after it.
void DrawingEquivalence::anyCallsAsOnTheBitmap()
{
    QFETCH(float, twipsPerPixel);
    QFETCH(int, factor);
    QFETCH(unsigned, seed);

    const TileStrip tiles;
    const PixelScale scale{twipsPerPixel, twipsPerPixel};
    BoardImage bitmap(tiles, scale, factor);
    GameState state = Board(Mixed(6), 6);
    state.PlayerX = 3;
    state.PlayerY = 2;
    SizeBoard(state, bitmap);
    BoardDrawing drawing(tiles, scale);
    drawing.SetNextArea(DrawingArea(scale, bitmap.BoardViewWidth(), bitmap.BoardViewHeight()));

    std::minstd_rand random(seed);
    const auto number = [&random](int from, int to) {
        return from + static_cast<int>(random() % (to - from + 1));
    };
    const float tile = static_cast<float>(state.TileWidth);
    const float height = bitmap.TileStripHeight();
    const Rgb colours[] = {Black, Red, Rgb{4, 254, 4}, Rgb{10, 20, 200}};
    bitmap.Clear();
    drawing.Clear();
    for (int step = 0; step < 60; ++step) {
        const int what = number(0, 19);
        if (what == 0) {
            bitmap.Clear();
            drawing.Clear();
        } else if (what <= 2) {
            const Rgb colour = colours[number(0, 3)];
            bitmap.SetFillSolid(colour);
            drawing.SetFillSolid(colour);
        } else if (what <= 4) {
            const float x = static_cast<float>(number(-300, 4200));
            const float y = static_cast<float>(number(-300, 4000));
            const float radius = static_cast<float>(number(0, 400));
            const Rgb outline = colours[number(0, 3)];
            bitmap.Circle(x, y, radius, outline);
            drawing.Circle(x, y, radius, outline);
        } else if (what == 5) {
            state.PlayerX = static_cast<std::int16_t>(number(1, 6));
            state.PlayerY = static_cast<std::int16_t>(number(1, 6));
            bitmap.BoardSurface::DrawBoard(BoardPicture(state, height));
            drawing.DrawBoard(BoardPicture(state, height));
        } else {
            // On a cell, or anywhere, from a tile or from anywhere near the
            // strip, of the tile's size or not.
            const bool onCell = number(0, 1) == 0;
            const TwipsRect destination =
                onCell ? TwipsRect{(number(1, 7) - 1) * tile, (number(1, 7) - 1) * height, tile, height}
                       : TwipsRect{static_cast<float>(number(-700, 4200)),
                                   static_cast<float>(number(-700, 4000)), static_cast<float>(number(1, 900)),
                                   static_cast<float>(number(1, 900))};
            const TwipsRect source = onCell ? TwipsRect{(number(1, 10) - 1) * tile, 0, tile, height}
                                            : TwipsRect{static_cast<float>(number(-700, 6000)),
                                                        static_cast<float>(number(-300, 700)),
                                                        destination.Width, destination.Height};
            bitmap.CopyTile(destination, source);
            drawing.CopyTile(destination, source);
        }
        const QString difference = FirstDifference(drawing.Picture(factor), bitmap.Pixels());
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("after step %1: ").arg(step) + difference));
    }
}

// A board of 1000 x 1000 seen through a window of a screen's size in its
// middle, as the view shows it scrolled: the part in sight against the same
// part of the bitmap, after the first drawing and after steps that make
// only the changed cells again.
void DrawingEquivalence::scrolledLargeBoard()
{
    const int n = 1000;
    const int factor = 1;
    const TileStrip tiles;
    const PixelScale scale{15.0F, 15.0F};
    GameState state = Board(Mixed(n), n);
    state.PlayerX = 500;
    state.PlayerY = 500;
    // In sight: 1278 x 1003 pixels around the player's cell, cut between
    // cells.
    const QRect sight(499 * 43 - 611, 499 * 41 - 480, 1278, 1003);
    BoardImage sizing(tiles, scale, factor, sight);
    SizeBoard(state, sizing);
    BoardDrawing drawing(tiles, scale);
    drawing.SetNextArea(DrawingArea(scale, sizing.BoardViewWidth(), sizing.BoardViewHeight()));
    QCOMPARE(drawing.Area(), QSize());

    QImage shown(sight.size(), QImage::Format_RGB32);
    shown.fill(Qt::blue);
    const Places steps{{500, 500}, {501, 501}, {501, 502}, {502, 502}, {502, 502}, {490, 495}};
    std::pair<int, int> before{0, 0};
    for (const auto& [column, row] : steps) {
        state.PlayerX = static_cast<std::int16_t>(column);
        state.PlayerY = static_cast<std::int16_t>(row);
        Tegn(state, sizing, drawing);
        BoardImage stepByStep(tiles, scale, factor, sight);
        SizeBoard(state, stepByStep);
        Tegn(state, stepByStep, stepByStep);
        QCOMPARE(drawing.Area(), QSize(n * 43, n * 41));
        const BoardDrawing::Changes changes = drawing.TakeChanges();
        const bool first = column == 500;
        QCOMPARE(changes.Whole, first);
        if (!first && std::abs(column - before.first) <= 1 && std::abs(row - before.second) <= 1) {
            // One step: the marker's old and new place, and no more.
            QVERIFY(changes.Region.boundingRect().width() <= 2 * 43 + 8);
            QVERIFY(changes.Region.boundingRect().height() <= 3 * 41);
        }
        before = {column, row};
        QRegion region = first ? QRegion(sight) : changes.Region & sight;
        for (const QRect& rect : region) {
            const QImage part = Rendered(drawing, rect, factor);
            for (int y = 0; y < part.height(); ++y) {
                for (int x = 0; x < part.width(); ++x) {
                    shown.setPixel(rect.left() - sight.left() + x, rect.top() - sight.top() + y,
                                   part.pixel(x, y));
                }
            }
        }
        const QString where = QStringLiteral("player at (%1, %2)").arg(column).arg(row);
        QString difference = FirstDifference(shown, stepByStep.Pixels());
        QVERIFY2(difference.isEmpty(),
                 qPrintable(where + QStringLiteral(", only changes made: ") + difference));
        difference = FirstDifference(Rendered(drawing, sight, factor), stepByStep.Pixels());
        QVERIFY2(difference.isEmpty(), qPrintable(where + QStringLiteral(": ") + difference));
    }
}

QTEST_MAIN(DrawingEquivalence)
#include "test_drawing_equivalence.moc"
