// The main window at 2 device pixels a widget pixel (QT_SCALE_FACTOR=2, as
// a desktop at 200 % gives): the game works in widget pixels at 15 twips
// each, as at 96 dots per inch, and every pixel of the board's picture shows
// as a block of 2 x 2 device pixels, never smoothed.
#include "support/RoomNeeded.h"
#include "test_ui_game.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>

using namespace vrangsti;
using vrangsti::testing::MiB;
using vrangsti::testing::RecordedGame;
using vrangsti::testing::RoomNeeded;
using vrangsti::testing::WithinHeadroom;

namespace {

// Five by five blank cells but the goal, the player on the goal at the
// bottom right.
constexpr const char* BlankLevel = "5,5,5\r\n9999999999999999999999990\r\n";
// Twenty by twenty arrows: a window larger than the screen.
const std::string Twenty = "20,1,1\n" + std::string(20 * 20, '1') + "\n";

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
        QCOMPARE(window_->devicePixelRatioF(), 2.0);
        QCOMPARE(window_->Picture1->BoardScale().TwipsPerPixelX, 15.0F);
        QCOMPARE(window_->State().TileWidth, std::int16_t{645});
        QCOMPARE(window_->TileStripHeight(), 615.0F);
        QCOMPARE(window_->Picture1->WidthTwips(), 3260.0F);
        QCOMPARE(window_->Picture1->HeightTwips(), 3110.0F);
        // 217 x 207 widget pixels with the frame, as at 96 dots per inch.
        QCOMPARE(window_->Picture1->Drawing().Picture(1).size(), QSize(215, 205));
        QCOMPARE(window_->Picture1->size(), QSize(217, 207));
        QCOMPARE(window_->Picture1->pos(), QPoint(8, 8));
    }

    void everyPixelABlockOfTwoByTwo()
    {
        const QImage picture = window_->Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(picture.size(), QSize(434, 414));
        const QImage board = window_->Picture1->Drawing().Picture(1);
        // The frame, one widget pixel: two device pixels of black.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(picture.pixel(i, 100), qRgb(0, 0, 0));
            QCOMPARE(picture.pixel(100, i), qRgb(0, 0, 0));
        }
        // The view shows its drawing made at 2; every tile pixel there is a
        // block of 2 x 2, and the marker, drawn at the device's own pixels,
        // is the one thing that is not.
        const QImage device = window_->Picture1->Drawing().Picture(2);
        const QRect marker(4 * 43, 4 * 41, 43, 41);  // the player's cell, 5,5
        for (int y = 0; y < board.height(); ++y) {
            for (int x = 0; x < board.width(); ++x) {
                for (int d = 0; d < 4; ++d) {
                    const QPoint at(2 * x + d % 2, 2 * y + d / 2);
                    if (picture.pixel(at + QPoint(2, 2)) != device.pixel(at)) {
                        QFAIL(qPrintable(QStringLiteral("shown pixel %1,%2").arg(at.x()).arg(at.y())));
                    }
                    if (!marker.contains(x, y) && device.pixel(at) != board.pixel(x, y)) {
                        QFAIL(qPrintable(QStringLiteral("board pixel %1,%2").arg(x).arg(y)));
                    }
                }
            }
        }
        // The blank tiles are the strip's framed green, 43 x 41 apart.
        const QImage& strip = window_->Picture2.Picture();
        QCOMPARE(board.pixel(43 + 20, 41 + 20), strip.pixel(8 * 43 + 20, 20));
        QCOMPARE(board.pixel(43, 41 + 20), strip.pixel(8 * 43, 20));
    }

    // A load whose window would need room for its pixels at the ratio of
    // 2 ends the game with the window as the player saw it: under a limit of
    // address space that would do for those pixels at a ratio of 1, but not
    // for four times as many.
    void aLoadWithoutRoomLeavesTheWindowAsItWas()
    {
        RecordedGame game({"2,1,1\n8110\n", Twenty.c_str()});
        Form1& window = *game.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize size = window.size();
        const QSize view = window.Picture1->size();
        const QSizeF twips(window.Picture1->WidthTwips(), window.Picture1->HeightTwips());
        const QSize area = window.Picture1->Drawing().Area();

        // The largest the second level's window can be, in widget pixels.
        const QSize largest = window.screen()->availableGeometry().size();
        const long headroom = RoomNeeded(largest, 20 * 20) + MiB;
        WithinHeadroom(headroom, [&] {
            game.Key(Qt::Key_Control);
            return true;
        });

        QCOMPARE(game.desktop.Messages().size(), std::size_t{1});
        QCOMPARE(game.desktop.Messages()[0].Text, std::string(CompletionText));
        QVERIFY(game.desktop.Ended());
        QCOMPARE(window.size(), size);
        QCOMPARE(window.Picture1->size(), view);
        QCOMPARE(QSizeF(window.Picture1->WidthTwips(), window.Picture1->HeightTwips()), twips);
        QCOMPARE(window.Picture1->Drawing().Area(), area);
        // With room, the same load shows the board.
        window.mnuRestart->trigger();
        QCOMPARE(game.desktop.Messages().size(), std::size_t{1});
        QVERIFY(window.size() != size);
    }

private:
    std::unique_ptr<RecordedGame> game_;
    Form1* window_ = nullptr;
};

int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    HighDpiWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ui_high_dpi.moc"
