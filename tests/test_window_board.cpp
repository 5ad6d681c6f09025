// The real game in a real window: under Xvfb with a window manager, the
// whole board shows unclipped, and Ctrl pressed on it moves the marker.
#include "window_game.h"

#include <QImage>
#include <QTest>
#include <QThread>

using namespace vrangsti::testing;

namespace {

constexpr int W = CellWidth;
constexpr int H = CellHeight;
const QRgb Red = qRgb(255, 0, 0);
constexpr const char* Cells = "3333333333110112222222222";

}  // namespace

class WindowBoardTest : public QObject {
    Q_OBJECT

private slots:
    void wholeBoardShowsAndCtrlMovesTheMarker()
    {
        GameRun game;
        game.Folder().Write(1, "5,1,3\n3333333333110112222222222\n");
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& x = game.Session();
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
                                .arg(area.x())
                                .arg(area.y())
                                .arg(area.width())
                                .arg(area.height())
                                .arg(inside.x())
                                .arg(inside.y())
                                .arg(inside.width())
                                .arg(inside.height())));
        // Every arrow cell away from the marker shows its tile exactly; the
        // goal in the middle is black; the frame is black all round, the
        // window's background outside it.
        const QString difference = BoardDifference(screen, area.topLeft(), Cells, 5, QPoint(1, 3));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(screen.pixel(area.topLeft() + QPoint(21, 2 * H + 33)), Red);

        // Ctrl on the board: one step to the right.
        x.Run(QStringLiteral("xdotool"),
              {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        x.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl")});
        QThread::msleep(300);
        const QImage after = x.Screenshot();
        QCOMPARE(after.pixel(area.topLeft() + QPoint(W + 21, 2 * H + 33)), Red);
        QVERIFY(after.pixel(area.topLeft() + QPoint(21, 2 * H + 33)) != Red);

        // The next step reaches the goal; there is no level 2.
        x.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl")});
        const QString message = x.WaitForWindow(QStringLiteral("Gratulerer"));
        QVERIFY2(!message.isEmpty(), "no completion message");
        // Return closes the message once it has the keyboard, which under a
        // loaded machine may take a moment after it shows.
        bool ended = false;
        for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
            x.Run(QStringLiteral("xdotool"),
                  {QStringLiteral("windowactivate"), QStringLiteral("--sync"), message});
            x.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
            ended = game.Ended(2000);
        }
        QVERIFY(ended);
        QCOMPARE(game.ExitStatus(), QProcess::NormalExit);
        QCOMPARE(game.ExitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(WindowBoardTest)
#include "test_window_board.moc"
