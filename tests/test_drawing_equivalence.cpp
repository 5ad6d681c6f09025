// The board's picture draws a whole board in one pass. That pass
// must give exactly the picture of the step-by-step drawing (clear, fill,
// every tile in column order, the marker right after its own cell): the
// tile below covers the marker's lowest row, a goal cell below leaves it
// visible, and no trace of an earlier marker stays behind.
#include "display/BoardDisplay.h"
#include "view/BoardImage.h"
#include "view/TileStrip.h"

#include <QTest>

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
        return QStringLiteral("sizes differ");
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

using Places = std::vector<std::pair<int, int>>;

}  // namespace

Q_DECLARE_METATYPE(Places)

class DrawingEquivalence : public QObject {
    Q_OBJECT

private slots:
    void samePictureAsStepByStep_data();
    void samePictureAsStepByStep();
};

void DrawingEquivalence::samePictureAsStepByStep_data()
{
    QTest::addColumn<float>("twipsPerPixel");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("size");
    QTest::addColumn<Places>("places");

    // Row by row: 1 2 3 4 5 / 6 7 8 9 0 / 0 1 9 2 3 / 4 0 5 6 7 / 8 9 0 1 2
    const QString small = QStringLiteral("1234567890019234056789012");
    // Above an arrow, above a goal, above a 9, on the goal, on a 9, in the
    // bottom row, in the middle, in the corners.
    const Places everywhere{{1, 1}, {5, 1}, {4, 1}, {5, 2}, {4, 2}, {2, 5},
                            {3, 3}, {1, 4}, {5, 5}, {1, 5}, {3, 4}, {5, 4}};
    QTest::newRow("96 dpi") << 15.0F << small << 5 << everywhere;
    QTest::newRow("120 dpi") << 12.0F << small << 5 << everywhere;
    // Tiles a little wider than their place: some columns overlap by a pixel.
    QTest::newRow("100 dpi") << 14.4F << small << 5 << everywhere;
    // Tiles a little narrower: a black gap between some columns.
    QTest::newRow("110 dpi") << 1440.0F / 110.0F << small << 5 << everywhere;
    QTest::newRow("one goal cell") << 15.0F << QStringLiteral("0") << 1 << Places{{1, 1}};
    QTest::newRow("one arrow cell") << 15.0F << QStringLiteral("8") << 1 << Places{{1, 1}};
    // Wide enough that the 100 dpi columns come to overlap; the marker on
    // both sides of an overlap, and at the board's far edges.
    const Places wide{{36, 10}, {37, 10}, {35, 39}, {40, 40}, {40, 1}, {1, 40}, {20, 20}};
    QTest::newRow("40 x 40 at 100 dpi") << 14.4F << QString::fromStdString(Mixed(40)) << 40 << wide;
    QTest::newRow("40 x 40 at 96 dpi") << 15.0F << QString::fromStdString(Mixed(40)) << 40 << wide;
    QTest::newRow("40 x 40 at 144 dpi") << 10.0F << QString::fromStdString(Mixed(40)) << 40 << wide;
    QTest::newRow("player off the board") << 15.0F << small << 5 << Places{{0, 0}, {6, 3}};
}

void DrawingEquivalence::samePictureAsStepByStep()
{
    QFETCH(float, twipsPerPixel);
    QFETCH(QString, digits);
    QFETCH(int, size);
    QFETCH(Places, places);

    const TileStrip tiles;
    const PixelScale scale{twipsPerPixel, twipsPerPixel};
    BoardImage onePass(tiles, scale);
    GameState state = Board(digits.toStdString(), size);
    SizeBoard(state, onePass);

    // One view drawn again and again, as the game does after each press;
    // each picture checked against a fresh step-by-step drawing.
    for (const auto& [column, row] : places) {
        state.PlayerX = static_cast<std::int16_t>(column);
        state.PlayerY = static_cast<std::int16_t>(row);
        Tegn(state, onePass);
        BoardImage stepByStep(tiles, scale);
        SizeBoard(state, stepByStep);
        // The four steps one after the other, as the surface's own way of
        // drawing a board does.
        stepByStep.BoardSurface::DrawBoard(BoardPicture(state, stepByStep.TileStripHeight()));
        const QString where = QStringLiteral("player at (%1, %2)").arg(column).arg(row);
        QVERIFY2(!stepByStep.Pixels().isNull(), qPrintable(where));
        const QString difference = FirstDifference(onePass.Pixels(), stepByStep.Pixels());
        QVERIFY2(difference.isEmpty(), qPrintable(where + QStringLiteral(": ") + difference));
        const bool onBoard = column >= 1 && column <= size && row >= 1 && row <= size;
        QCOMPARE(HasRed(onePass.Pixels()), onBoard);
    }
}

QTEST_MAIN(DrawingEquivalence)
#include "test_drawing_equivalence.moc"
