// The real game in a real window: under Xvfb with a window manager, the
// whole board shows unclipped, and Ctrl pressed on it moves the marker.
#include "support/LevelFolder.h"
#include "support/XSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QThread>

using vrangsti::testing::XSession;

namespace {

constexpr int W = 43;
constexpr int H = 41;
const QRgb Red = qRgb(255, 0, 0);
const QRgb Black = qRgb(0, 0, 0);

// The game copied into a folder of its own, with its levels beside it.
struct Installed {
    vrangsti::testing::LevelFolder folder;
    QString program;

    Installed()
    {
        program = QString::fromStdString((folder.Path() / "vrangsti").string());
        QFile::copy(qEnvironmentVariable("VRANGSTI_GAME"), program);
    }
};

// The top left pixel of the board's drawing area: inside the black frame
// that lies 8 pixels in from the inside area's left edge.
QPoint FindBoard(const QImage& screen, const QRect& inside)
{
    for (int y = inside.top(); y < inside.bottom(); ++y) {
        const QPoint frame(inside.left() + 8, y);
        if (screen.pixel(frame) == Black && screen.pixel(frame + QPoint(1, 1)) != Black &&
            screen.pixel(frame + QPoint(0, -1)) != Black) {
            return frame + QPoint(1, 1);
        }
    }
    return {-1, -1};
}

}  // namespace

class WindowBoardTest : public QObject {
    Q_OBJECT

private slots:
    void wholeBoardShowsAndCtrlMovesTheMarker()
    {
        XSession x;
        QVERIFY2(x.Start(), qPrintable(x.Error()));
        Installed game;
        game.folder.Write(1, "5,1,3\n3333333333110112222222222\n");

        QProcess process;
        process.setProcessEnvironment(x.Environment());
        process.start(game.program, {});
        QVERIFY(process.waitForStarted());
        const QString window = x.WaitForWindow(QStringLiteral("Vrangsti"));
        QVERIFY2(!window.isEmpty(), "the main window did not show");
        QThread::msleep(300);  // let the first paint land

        const QRect inside = x.InsideGeometry(window);
        const QRect frame = x.FrameGeometry(window);
        const QImage screen = x.Screenshot();
        QVERIFY(!screen.isNull());
        QVERIFY2(screen.rect().contains(frame), "the window lies off the screen");
        const QPoint board = FindBoard(screen, inside);
        QVERIFY2(board.x() >= 0, "no board view in the window");
        const QRect area(board, QSize(5 * W, 5 * H));
        // The frame and the margin around the board lie inside the window.
        QVERIFY2(inside.contains(area.adjusted(-8, -8, 8, 8)),
                 qPrintable(QStringLiteral("board %1,%2 %3x%4 in window %5,%6 %7x%8")
                                .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())
                                .arg(inside.x()).arg(inside.y()).arg(inside.width()).arg(inside.height())));
        const QImage strip = QImage(qEnvironmentVariable("VRANGSTI_SOURCE_DIR") + "/resources/tiles.gif")
                                 .convertToFormat(QImage::Format_RGB32);
        // Every arrow cell away from the marker shows its tile exactly; the
        // goal in the middle is black.
        const char* cells = "3333333333110112222222222";
        for (int row = 1; row <= 5; ++row) {
            for (int column = 1; column <= 5; ++column) {
                const int value = cells[(row - 1) * 5 + column - 1] - '0';
                if (column == 1 && row == 3) {
                    continue;  // the marker's cell
                }
                for (int y = 0; y < H; ++y) {
                    for (int xx = 0; xx < W; ++xx) {
                        const QRgb want = value == 0 ? Black : strip.pixel((value - 1) * W + xx, y);
                        const QPoint at = area.topLeft() + QPoint((column - 1) * W + xx, (row - 1) * H + y);
                        if (screen.pixel(at) != want) {
                            QFAIL(qPrintable(QStringLiteral("cell %1,%2 pixel %3,%4").arg(column).arg(row).arg(xx).arg(y)));
                        }
                    }
                }
            }
        }
        // The frame: black all round, the window's background outside it.
        for (int xx = -1; xx <= 5 * W; ++xx) {
            QCOMPARE(screen.pixel(area.topLeft() + QPoint(xx, -1)), Black);
            QCOMPARE(screen.pixel(area.topLeft() + QPoint(xx, 5 * H)), Black);
            QVERIFY(screen.pixel(area.topLeft() + QPoint(xx, 5 * H + 1)) != Black);
        }
        QCOMPARE(screen.pixel(area.topLeft() + QPoint(21, 2 * H + 33)), Red);

        // Ctrl on the board: one step to the right.
        x.Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        x.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl")});
        QThread::msleep(300);
        const QImage after = x.Screenshot();
        QCOMPARE(after.pixel(area.topLeft() + QPoint(W + 21, 2 * H + 33)), Red);
        QVERIFY(after.pixel(area.topLeft() + QPoint(21, 2 * H + 33)) != Red);

        // The next step reaches the goal; there is no level 2.
        x.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl")});
        const QString message = x.WaitForWindow(QStringLiteral("Gratulerer"));
        QVERIFY2(!message.isEmpty(), "no completion message");
        x.Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), message});
        x.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(WindowBoardTest)
#include "test_window_board.moc"
