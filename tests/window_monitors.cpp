// The game on more than one monitor (RandR monitors of one Xvfb screen) and
// on a small screen: both windows' frames lie on the main window's monitor,
// a window moved to another monitor fits that one and stays there, and with
// a device pixel ratio of its own on each monitor the board is exact on
// each.
#include "scaled_board.h"
#include "window_game.h"

using namespace vrangsti::testing;

namespace {

const QRect MonitorA(0, 0, 1280, 1024);
const QRect MonitorB(1280, 0, 1024, 768);

QString Move(const XSession& session, const QString& window, QPoint to)
{
    return QString::fromLatin1(
        session.Run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"),
                                                window, QString::number(to.x()), QString::number(to.y())}));
}

// The frame lies wholly on `monitor`, and stays there for a while: the
// window does not jump back.
bool RestsOn(const XSession& session, const QString& window, const QRect& monitor)
{
    const auto on = [&] { return monitor.contains(session.FrameGeometry(window)); };
    return WaitUntil(on) && HoldsFor(on, 600ms);
}

}  // namespace

class MonitorsTest : public QObject {
    Q_OBJECT

private slots:
    // A 20 x 20 board is 881 x 880 at 96 dots per inch: whole on A, cut to
    // B's height there.
    void movedBetweenMonitorsFits()
    {
        GameRun game(96, 2304, 1024);
        game.SetMonitors({MonitorA, MonitorB});
        const std::string level = Level(20);
        game.Folder().Write(1, level);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        const QRect first = session.FrameGeometry(window);
        QVERIFY2(MonitorA.contains(first) || MonitorB.contains(first), "the frame on no one monitor");

        Move(session, window, MonitorB.topLeft() + QPoint(40, 30));
        QVERIFY2(RestsOn(session, window, MonitorB), "not fitted to B");
        QVERIFY(session.FrameGeometry(window).height() <= MonitorB.height());

        Move(session, window, QPoint(100, 50));
        QVERIFY2(RestsOn(session, window, MonitorA), "not back on A");
        // The whole board again, without scroll bars: a view of 20 x 645 +
        // 35 twips and the window's 250 twips over it, 879 pixels.
        const QString width = WaitForValue([&] { return session.InsideGeometry(window).width(); }, 879);
        QVERIFY2(width.isEmpty(), qPrintable(QStringLiteral("inside width ") + width));

        // At B's right edge the rules window would lie off B: it goes as
        // near as B allows, whole on B.
        Move(session, window, QPoint(MonitorB.right() - 300, 30));
        QVERIFY(RestsOn(session, window, MonitorB));
        game.Menu(window, 48, 1);
        const QString rules = session.WaitForWindow(QStringLiteral("Regler"));
        QVERIFY(!rules.isEmpty());
        const QString onB = WaitToSee([&] { return session.FrameGeometry(rules); },
                                      [](const QRect& seen) { return MonitorB.contains(seen); });
        QVERIFY2(onB.isEmpty(), qPrintable(QStringLiteral("rules frame ") + onB));
        const QRect main = session.FrameGeometry(window);
        const QRect placed = session.FrameGeometry(rules);
        QCOMPARE(placed.right(), MonitorB.right());
        QVERIFY(std::abs(placed.top() - (main.top() + 265.0 / 15)) <= 0.5);
    }

    // The largest shipped board, 15 x 15, on a screen of 800 x 600: both
    // frames on the screen, the rules window as near its place as it fits.
    void smallScreen()
    {
        GameRun game(96, 800, 600);
        game.Folder().Write(1, Level(15));
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        const QRect screen(0, 0, 800, 600);
        const QString frame = WaitToSee([&] { return session.FrameGeometry(window); },
                                        [&](const QRect& seen) { return screen.contains(seen); });
        QVERIFY2(frame.isEmpty(), qPrintable(QStringLiteral("frame ") + frame));
        game.Menu(window, 48, 1);
        const QString rules = session.WaitForWindow(QStringLiteral("Regler"));
        QVERIFY(!rules.isEmpty());
        const QString rulesFrame = WaitToSee([&] { return session.FrameGeometry(rules); },
                                             [&](const QRect& seen) { return screen.contains(seen); });
        QVERIFY2(rulesFrame.isEmpty(), qPrintable(QStringLiteral("rules frame ") + rulesFrame));
        QCOMPARE(session.FrameGeometry(rules).right(), screen.right());
    }

    // One device pixel a widget pixel on A, two on B: moved across, the
    // board shows each tile pixel as a block of 2 x 2.
    void ratioOfEachMonitor()
    {
        GameRun game(96, 2304, 1024);
        game.SetMonitors({MonitorA, MonitorB});
        game.SetEnvironment(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("A=1;B=2"));
        const std::string level = Level(6);
        game.Folder().Write(1, level);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        for (const auto& [to, monitor, ratio] : {std::tuple{QPoint(40, 40), MonitorA, 1},
                                                 std::tuple{MonitorB.topLeft() + QPoint(40, 40), MonitorB, 2},
                                                 std::tuple{QPoint(60, 60), MonitorA, 1}}) {
            Move(session, window, to);
            QVERIFY2(RestsOn(session, window, monitor), qPrintable(QString::number(ratio)));
            const Scale scale{ratio, 15.0};
            QString problem = QStringLiteral("no board");
            const QString seen = WaitForCheck([&] {
                const QRect inside = session.InsideGeometry(window);
                const QImage screen = session.Screenshot();
                const QPoint origin = FindBoardAt(screen, inside, scale);
                problem = origin.x() < 0 ? QStringLiteral("no board")
                                         : BoardDifference(screen, origin, level, 6, scale, inside);
                return problem;
            });
            QVERIFY2(seen.isEmpty(), qPrintable(QStringLiteral("ratio %1: %2").arg(ratio).arg(seen)));
        }
    }
};

QTEST_GUILESS_MAIN(MonitorsTest)
#include "window_monitors.moc"
