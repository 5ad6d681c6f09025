// The real game in a real window: under Xvfb with a window manager, the
// whole board shows unclipped, and Ctrl pressed on it moves the marker.
#include "window_game.h"

#include <QImage>
#include <QTest>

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

        // The first picture that shows the board whole: one taken while the
        // window is still being drawn can show a frame where there is none.
        // Every arrow cell away from the marker shows its tile exactly; the
        // goal in the middle is black; the frame is black all round, the
        // window's background outside it.
        const QRect inside = x.InsideGeometry(window);
        QImage screen;
        QPoint board(-1, -1);
        const QString difference = WaitForCheck([&] {
            screen = x.Screenshot();
            board = screen.isNull() ? QPoint(-1, -1) : FindBoard(screen, inside);
            return board.x() < 0 ? QStringLiteral("no board view in the window")
                                 : BoardDifference(screen, board, Cells, 5, QPoint(1, 3));
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        const QRect frame = x.FrameGeometry(window);
        QVERIFY2(screen.rect().contains(frame), "the window lies off the screen");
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
        const QPoint first = area.topLeft() + QPoint(21, 2 * H + 33);
        const QPoint second = first + QPoint(W, 0);
        QCOMPARE(screen.pixel(first), Red);

        // Ctrl on the board: one step to the right.
        QVERIFY(game.KeysTo(window, {QStringLiteral("ctrl")}));
        QVERIFY2(WaitUntil([&] {
                     const QImage after = x.Screenshot();
                     return after.pixel(second) == Red && after.pixel(first) != Red;
                 }),
                 "the marker does not move on");

        // The next step reaches the goal; there is no level 2. Return closes
        // the message, pressed once it has the keyboard.
        QVERIFY(game.KeysTo(window, {QStringLiteral("ctrl")}));
        const QString message = x.WaitForWindow(QStringLiteral("Gratulerer"));
        QVERIFY2(!message.isEmpty(), "no completion message");
        QVERIFY2(game.KeysTo(message, {QStringLiteral("Return")}),
                 qPrintable(QStringLiteral("the message does not get the keyboard: ") +
                            x.Report(game.ProcessId())));
        QVERIFY(game.Ended());
        QCOMPARE(game.ExitStatus(), QProcess::NormalExit);
        QCOMPARE(game.ExitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(WindowBoardTest)
#include "test_window_board.moc"
