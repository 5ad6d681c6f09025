// The board view keeps what Tegn drew, not its pixels, and makes the
// pixels of the part it paints. Whatever the board, every part it makes
// must be exactly what Tegn's four drawing calls, drawn one by one on a
// bitmap, leave in that place: after the drawings of a key press (the
// tile below covers the marker's lowest row, a goal cell below leaves it
// visible, no trace of an earlier marker stays), after loads of boards of
// another size and of the same size, at a device pixel ratio of 1, 2 and 3
// and at scales whose pixels are no whole number of twips, on a scrolled
// part of a large board, and when only what a drawing named as changed is
// made again.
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

// The sizing and the drawing of a load, as the board view has them: the
// view's new size tells the drawing that new cells come.
void Load(GameState& state, BoardImage& sizing, BoardDrawing& drawing)
{
    SizeBoard(state, sizing);
    drawing.NextLoad(DrawingArea(drawing.Scale(), sizing.BoardViewWidth(), sizing.BoardViewHeight()));
    Tegn(state, sizing, drawing);
}

// The same board drawn step by step on a fresh bitmap.
QImage Reference(const TileStrip& tiles, const PixelScale& scale, int factor, GameState state)
{
    BoardImage stepByStep(tiles, scale, factor);
    SizeBoard(state, stepByStep);
    Tegn(state, stepByStep, stepByStep);
    return stepByStep.Pixels();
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

// What the view showed before a drawing, made new where the drawing said
// it changed, against the reference; and the whole drawing made anew.
QString ShownDifference(QImage& shown, BoardDrawing& drawing, int factor, const QImage& expected)
{
    if (shown.size() != expected.size()) {
        shown = QImage(expected.size(), QImage::Format_RGB32);
        shown.fill(Qt::blue);  // a new size: nothing of it shown yet
    }
    RepaintChanges(shown, shown.rect(), drawing, factor);
    QString difference = FirstDifference(shown, expected);
    if (!difference.isEmpty()) {
        return QStringLiteral("only changes made: ") + difference;
    }
    difference = FirstDifference(drawing.Picture(factor), expected);
    return difference.isEmpty() ? QString() : QStringLiteral("made whole: ") + difference;
}

}  // namespace

Q_DECLARE_METATYPE(Places)

class DrawingEquivalence : public QObject {
    Q_OBJECT

private slots:
    void tegnAsOnTheBitmap_data();
    void tegnAsOnTheBitmap();
    void loadsAndKeysAsOnTheBitmap_data();
    void loadsAndKeysAsOnTheBitmap();
    void levelOfTheSameSize_data();
    void levelOfTheSameSize();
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
    // Pixels of no whole number of twips: the board's own pixels.
    QTest::newRow("100 dpi") << 14.4F << 1 << small << 5 << everywhere;
    QTest::newRow("108 dpi") << 1440.0F / 108.0F << 1 << small << 5 << everywhere;
    QTest::newRow("110 dpi") << 1440.0F / 110.0F << 1 << small << 5 << everywhere;
    // Two device pixels to a pixel: blocks of 2 x 2, the marker in device
    // pixels.
    QTest::newRow("192 dpi, ratio 2") << 15.0F << 2 << small << 5 << everywhere;
    QTest::newRow("168 dpi, ratio 2") << 1440.0F / 84.0F << 2 << small << 5 << everywhere;
    QTest::newRow("216 dpi, ratio 2") << 1440.0F / 108.0F << 2 << small << 5 << everywhere;
    QTest::newRow("288 dpi, ratio 3") << 15.0F << 3 << small << 5 << everywhere;
    QTest::newRow("240 dpi, ratio 2") << 12.0F << 2 << small << 5 << everywhere;
    QTest::newRow("one goal cell") << 15.0F << 1 << QStringLiteral("0") << 1 << Places{{1, 1}};
    QTest::newRow("one arrow cell") << 15.0F << 1 << QStringLiteral("8") << 1 << Places{{1, 1}};
    // Wide enough that the screen's own twips would lose a frame line; the
    // marker on both sides of where it went, and at the board's far edges.
    const Places wide{{36, 10}, {37, 10}, {37, 11}, {35, 39}, {40, 40}, {40, 1}, {1, 40}, {20, 20}};
    QTest::newRow("40 x 40 at 100 dpi") << 14.4F << 1 << QString::fromStdString(Mixed(40)) << 40 << wide;
    QTest::newRow("40 x 40 at 96 dpi") << 15.0F << 1 << QString::fromStdString(Mixed(40)) << 40 << wide;
    QTest::newRow("40 x 40 at 144 dpi") << 10.0F << 1 << QString::fromStdString(Mixed(40)) << 40 << wide;
    QTest::newRow("80 x 80 at 108 dpi") << 1440.0F / 108.0F << 1 << QString::fromStdString(Mixed(80)) << 80
                                        << Places{{22, 22}, {23, 22}, {80, 80}, {62, 3}};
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
    BoardDrawing drawing(tiles, scale);
    state.PlayerX = static_cast<std::int16_t>(places.front().first);
    state.PlayerY = static_cast<std::int16_t>(places.front().second);
    Load(state, sizing, drawing);

    // One drawing drawn again and again, as the game does after each press;
    // each checked against a fresh bitmap drawn step by step, whole, in
    // parts, and as the view shows it when it makes only what changed.
    QImage shown;
    for (const auto& [column, row] : places) {
        state.PlayerX = static_cast<std::int16_t>(column);
        state.PlayerY = static_cast<std::int16_t>(row);
        Tegn(state, sizing, drawing);
        const QImage expected = Reference(tiles, scale, factor, state);
        const QString where = QStringLiteral("player at (%1, %2)").arg(column).arg(row);
        QVERIFY2(!expected.isNull(), qPrintable(where));
        QString difference = ShownDifference(shown, drawing, factor, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(where + QStringLiteral(", ") + difference));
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

void DrawingEquivalence::loadsAndKeysAsOnTheBitmap_data()
{
    QTest::addColumn<float>("twipsPerPixel");
    QTest::addColumn<int>("factor");
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= 6; ++seed) {
        QTest::addRow("96 dpi, seed %u", seed) << 15.0F << 1 << seed;
        QTest::addRow("108 dpi, seed %u", seed) << 1440.0F / 108.0F << 1 << seed;
        QTest::addRow("ratio 2, seed %u", seed) << 15.0F << 2 << seed;
    }
}

// Loads and key presses in any order: loads of boards of any cells, of
// another size or of the same, and between them drawings with the player
// anywhere on the board or off it. After each, the pixels the view shows
// when it makes only what the drawing named as changed.
void DrawingEquivalence::loadsAndKeysAsOnTheBitmap()
{
    QFETCH(float, twipsPerPixel);
    QFETCH(int, factor);
    QFETCH(unsigned, seed);

    const TileStrip tiles;
    const PixelScale scale{twipsPerPixel, twipsPerPixel};
    BoardImage sizing(tiles, scale, factor);
    BoardDrawing drawing(tiles, scale);
    std::minstd_rand random(seed);
    const auto number = [&random](int from, int to) {
        return from + static_cast<int>(random() % (to - from + 1));
    };
    GameState state;
    QImage shown;
    for (int step = 0; step < 40; ++step) {
        const bool load = step == 0 || number(0, 4) == 0;
        if (load) {
            const int size =
                number(0, 1) == 0 ? std::max(1, static_cast<int>(state.BoardSize)) : number(1, 7);
            std::string digits;
            for (int k = 0; k < size * size; ++k) {
                digits.push_back(static_cast<char>('0' + number(0, 9)));
            }
            state = Board(digits, size);
        }
        const int size = static_cast<int>(state.BoardSize);
        state.PlayerX = static_cast<std::int16_t>(number(0, 12) == 0 ? size + 1 : number(1, size));
        state.PlayerY = static_cast<std::int16_t>(number(1, size));
        if (load) {
            Load(state, sizing, drawing);
        } else {
            Tegn(state, sizing, drawing);
        }
        const QString difference =
            ShownDifference(shown, drawing, factor, Reference(tiles, scale, factor, state));
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("after step %1 (%2): ").arg(step).arg(load ? "a load" : "a key") +
                            difference));
    }
}

void DrawingEquivalence::levelOfTheSameSize_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("size");

    // The shipped levels 1 and 2.
    QTest::newRow("level 1 to level 2")
        << QStringLiteral("3333333333110112222222222") << QStringLiteral("3222234444140112222222222") << 5;
    const std::string mixed = Mixed(40);
    const auto changed = [&mixed](const auto& change) {
        std::string digits = mixed;
        for (std::size_t k = 0; k < digits.size(); ++k) {
            if (change(static_cast<int>(k % 40), static_cast<int>(k / 40))) {
                digits[k] = static_cast<char>('0' + (digits[k] - '0' + 1) % 10);
            }
        }
        return QString::fromStdString(digits);
    };
    const QString before = QString::fromStdString(mixed);
    // Column and row from 0.
    QTest::newRow("right half of each row")
        << before << changed([](int column, int) { return column >= 20; }) << 40;
    QTest::newRow("beyond the first row") << before << changed([](int, int row) { return row >= 1; }) << 40;
    QTest::newRow("the last cell alone")
        << before << changed([](int column, int row) { return column == 39 && row == 39; }) << 40;
    // 512 cells, and one more: the first 12 rows and 32 of the 13th, and 33.
    QTest::newRow("512 cells") << before
                               << changed([](int column, int row) { return row * 40 + column < 512; }) << 40;
    QTest::newRow("513 cells") << before
                               << changed([](int column, int row) { return row * 40 + column < 513; }) << 40;
    QTest::newRow("512 cells spread out") << before << changed([](int column, int row) {
        return (row * 40 + column) % 3 == 0 && row * 40 + column < 1536;
    }) << 40;
    QTest::newRow("nothing") << before << before << 40;
}

// A level of the same size after another, as after its goal or when the
// file was changed before "Start level på nytt": the view keeps its size,
// and every cell of the new level in sight shows its own value.
void DrawingEquivalence::levelOfTheSameSize()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, size);

    const TileStrip tiles;
    const PixelScale scale{15.0F, 15.0F};
    BoardImage sizing(tiles, scale);
    BoardDrawing drawing(tiles, scale);
    GameState state = Board(before.toStdString(), size);
    state.PlayerX = 1;
    state.PlayerY = 3;
    Load(state, sizing, drawing);
    QImage shown;
    QVERIFY(ShownDifference(shown, drawing, 1, Reference(tiles, scale, 1, state)).isEmpty());
    // A step, and the next load with the player back at its start.
    state.PlayerX = 2;
    Tegn(state, sizing, drawing);
    QVERIFY(ShownDifference(shown, drawing, 1, Reference(tiles, scale, 1, state)).isEmpty());
    GameState next = Board(after.toStdString(), size);
    next.PlayerX = 1;
    next.PlayerY = 1;
    Load(next, sizing, drawing);
    const QImage expected = Reference(tiles, scale, 1, next);
    QCOMPARE(shown.size(), expected.size());
    const QString difference = ShownDifference(shown, drawing, 1, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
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
    BoardDrawing drawing(tiles, scale);
    QCOMPARE(drawing.Area(), QSize());

    QImage shown(sight.size(), QImage::Format_RGB32);
    shown.fill(Qt::blue);
    const Places steps{{500, 500}, {501, 501}, {501, 502}, {502, 502}, {502, 502}, {490, 495}};
    std::pair<int, int> before{0, 0};
    for (const auto& [column, row] : steps) {
        state.PlayerX = static_cast<std::int16_t>(column);
        state.PlayerY = static_cast<std::int16_t>(row);
        const bool first = column == 500;
        if (first) {
            Load(state, sizing, drawing);
        } else {
            Tegn(state, sizing, drawing);
        }
        BoardImage stepByStep(tiles, scale, factor, sight);
        SizeBoard(state, stepByStep);
        Tegn(state, stepByStep, stepByStep);
        QCOMPARE(drawing.Area(), QSize(n * 43, n * 41));
        const BoardDrawing::Changes changes = drawing.TakeChanges();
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
