// The main window at 1.25 device pixels per widget pixel, 12 twips per
// device pixel (what 120 dots per inch gives): the board stays in device
// pixels, 43 x 41 a cell, with the view's frame and the separator lines on
// whole device rows although the inside area starts between two of them.
#include "test_ui_game.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include <memory>

using namespace vrangsti;
using vrangsti::testing::RecordedGame;

namespace {

// Five by five blank cells but the goal, the player on the goal at the
// bottom right, so the rows above it show only tiles.
constexpr const char* BlankLevel = "5,5,5\r\n9999999999999999999999990\r\n";
constexpr QRgb Field = qRgb(4, 254, 4);
constexpr QRgb Frame = qRgb(4, 2, 4);

}  // namespace

class HighDpiWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        game_ = std::make_unique<RecordedGame>(std::vector<const char*>{BlankLevel});
        window_ = game_->window.get();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    void sizing()
    {
        QCOMPARE(window_->devicePixelRatioF(), 1.25);
        QCOMPARE(window_->Picture1->BoardScale().TwipsPerPixelX, 12.0F);
        QCOMPARE(window_->State().TileWidth, std::int16_t{516});
        QCOMPARE(window_->TileStripHeight(), 492.0F);
        QCOMPARE(window_->Picture1->WidthTwips(), 2615.0F);
        QCOMPARE(window_->Picture1->HeightTwips(), 2495.0F);
        // 2615 and 2495 twips are 218 and 208 device pixels with the frame:
        // a drawing area of at least the board's 215 x 205.
        QCOMPARE(window_->Picture1->Pixels().size(), QSize(216, 206));
        // The widget covers them in whole widget pixels, 175 x 167.
        QCOMPARE(window_->Picture1->size(), QSize(175, 167));
        QCOMPARE(window_->Picture1->pos(), QPoint(8, 8));  // 10 device pixels
    }

    void drawnInDevicePixels()
    {
        const QImage picture = window_->grab().toImage();
        QCOMPARE(picture.devicePixelRatio(), 1.25);
        const int menuBottom = qCeil(window_->menuBar()->height() * 1.25);

        // Line1 on the inside area's first whole device row, Line2 under
        // it, the view's black frame 10 rows below Line1 and the tiles
        // inside it.
        const int x = 100;
        int line1 = -1;
        for (int y = menuBottom - 1; y <= menuBottom + 1 && line1 < 0; ++y) {
            if (picture.pixel(x, y) == ColourOf(SystemColour::ButtonShadow).rgb()) {
                line1 = y;
            }
        }
        QVERIFY2(line1 >= 0, "no separator line under the menu bar");
        QCOMPARE(picture.pixel(x, line1 + 1), ColourOf(SystemColour::HighlightText).rgb());
        QCOMPARE(picture.pixel(picture.width() - 1, line1 + 1), ColourOf(SystemColour::HighlightText).rgb());
        const int top = line1 + 10;
        QCOMPARE(picture.pixel(x, top), qRgb(0, 0, 0));
        QCOMPARE(picture.pixel(x, top + 1), Frame);
        QCOMPARE(picture.pixel(10, top + 20), qRgb(0, 0, 0));
        QCOMPARE(picture.pixel(11, top + 20), Frame);

        // Across and down: whole tiles, unscaled, 43 and 41 pixels apart.
        for (int cell = 0; cell < 5; ++cell) {
            const int left = 11 + cell * 43;
            QCOMPARE(picture.pixel(left, top + 20), Frame);
            QCOMPARE(picture.pixel(left + 1, top + 20), Field);
            QCOMPARE(picture.pixel(left + 41, top + 20), Field);
            QCOMPARE(picture.pixel(left + 42, top + 20), Frame);
            const int row = top + 1 + cell * 41;
            if (cell < 4) {
                QCOMPARE(picture.pixel(20, row), Frame);
                QCOMPARE(picture.pixel(20, row + 1), Field);
                QCOMPARE(picture.pixel(20, row + 39), Field);
                QCOMPARE(picture.pixel(20, row + 40), Frame);
            }
        }
        // Then the drawing area's black and the frame, both one column.
        QCOMPARE(picture.pixel(11 + 5 * 43, top + 20), qRgb(0, 0, 0));
        QCOMPARE(picture.pixel(12 + 5 * 43, top + 20), qRgb(0, 0, 0));
        QCOMPARE(picture.pixel(13 + 5 * 43, top + 20), ColourOf(SystemColour::Menu).rgb());
    }

private:
    std::unique_ptr<RecordedGame> game_;
    Form1* window_ = nullptr;
};

int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", "1.25");
    QApplication application(argc, argv);
    HighDpiWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ui_high_dpi.moc"
