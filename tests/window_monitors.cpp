// The game on more than one monitor (RandR monitors of one Xvfb screen) and
// on a small screen: both windows' frames lie on the main window's monitor,
// a window moved to another monitor fits that one and stays there, and with
// a device pixel ratio of its own on each monitor the board is exact on
// each.
#include "scaled_board.h"
#include "window_game.h"

#include <tuple>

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

// Three monitors side by side; B takes the ratio of the case.
const QRect ThreeA(0, 0, 1280, 1024);
const QRect ThreeB(1280, 0, 1280, 1024);
const QRect ThreeC(2560, 0, 1024, 768);

// The monitor under the middle of the inside area, as the game takes it.
QRect MonitorOf(const QRect& inside, const QList<QRect>& monitors)
{
    for (const QRect& monitor : monitors) {
        if (monitor.contains(inside.center())) {
            return monitor;
        }
    }
    return {};
}

// The board exact at `ratio` in the window, once drawn; empty, or what is
// wrong.
QString BoardShown(const XSession& session, const QString& window, const std::string& level, int side,
                   int ratio)
{
    const Scale scale{ratio, 15.0};
    QString problem = QStringLiteral("no board");
    WaitUntil([&] {
        const QRect inside = session.InsideGeometry(window);
        const QImage screen = session.Screenshot();
        const QPoint origin = FindBoardAt(screen, inside, scale);
        problem = origin.x() < 0 ? QStringLiteral("no board")
                                 : BoardDifference(screen, origin, level, side, scale, inside);
        return problem.isEmpty();
    });
    return problem;
}

// The window rests: its inside area the same at every look for a while.
QRect Rested(const XSession& session, const QString& window)
{
    QRect now;
    Settles(
        [&] {
            const QRect was = now;
            now = session.InsideGeometry(window);
            return now == was;
        },
        1500ms);
    return now;
}

}  // namespace

class MonitorsTest : public QObject {
    Q_OBJECT

private slots:
    // Moved A -> B -> C -> A, by xdotool or by a drag of the title bar: for
    // each move the window passes through at most two geometries after the
    // move ends (where it was let go, and the game's one fit), ends on the
    // monitor it was let go on at the size of that monitor's ratio, and
    // shows the board exact there.
    void movesAcrossThreeMonitors_data()
    {
        QTest::addColumn<QString>("manager");
        QTest::addColumn<int>("ratioB");
        QTest::addColumn<bool>("drag");
        for (const QString& manager : {QStringLiteral("openbox"), QStringLiteral("mutter"),
                                       QStringLiteral("kwin_x11"), QStringLiteral("xfwm4")}) {
            for (const int ratio : {1, 2}) {
                for (const bool drag : {false, true}) {
                    // KWin draws no frame on these displays and takes no
                    // drag there.
                    if (drag && manager == QLatin1String("kwin_x11")) {
                        continue;
                    }
                    QTest::addRow("%s_%s_%s", qPrintable(manager), ratio == 1 ? "111" : "121",
                                  drag ? "drag" : "xdotool")
                        << manager << ratio << drag;
                }
            }
        }
    }

    void movesAcrossThreeMonitors()
    {
        QFETCH(QString, manager);
        QFETCH(int, ratioB);
        QFETCH(bool, drag);
        qputenv("VRANGSTI_WINDOW_MANAGER", manager.toLatin1());
        GameRun game(96, 3584, 1024);
        game.SetMonitors({ThreeA, ThreeB, ThreeC});
        game.SetEnvironment(QStringLiteral("QT_SCREEN_SCALE_FACTORS"),
                            QStringLiteral("A=1;B=%1;C=1").arg(ratioB));
        const int side = 8;
        const std::string level = Level(side);
        game.Folder().Write(1, level);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        const QList<QRect> monitors{ThreeA, ThreeB, ThreeC};
        // Where it starts, at one device pixel a widget pixel.
        Move(session, window, QPoint(100, 80));
        const QRect start = Rested(session, window);
        QVERIFY2(MonitorOf(start, monitors) == ThreeA, "not on A");
        QCOMPARE(BoardShown(session, window, level, side, 1), QString());

        GeometryLog log(session, window);
        const QList<std::tuple<QRect, int, const char*>> moves{
            {ThreeB, ratioB, "A to B"}, {ThreeC, 1, "B to C"}, {ThreeA, 1, "C to A"}};
        for (const auto& [monitor, ratio, what] : moves) {
            const QPoint to = monitor.topLeft() + QPoint(100, 80);
            if (drag) {
                session.Drag(window, to);
            } else {
                Move(session, window, to);
            }
            const qsizetype before = log.Geometries().size();
            const QRect rest = Rested(session, window);
            const QList<QRect> after = log.Geometries().mid(before);
            qInfo("%s, %s: %lld geometries after the move, resting at %d,%d %d x %d", what,
                  drag ? "dragged" : "by xdotool", static_cast<long long>(after.size()), rest.x(), rest.y(),
                  rest.width(), rest.height());
            QStringList passed;
            for (const QRect& geometry : after) {
                passed << Shown(geometry);
            }
            QVERIFY2(after.size() <= 2, qPrintable(QString::fromLatin1(what) + QStringLiteral(": ") +
                                                   passed.join(QStringLiteral("; "))));
            QVERIFY2(MonitorOf(rest, monitors) == monitor, what);
            QCOMPARE(rest.size(), start.size() * ratio);
            QCOMPARE(BoardShown(session, window, level, side, ratio), QString());
        }
    }

    // Moved partly off its monitor, at a size that need not change: the
    // window stays exactly where it was put.
    void movedPartlyOffStays()
    {
        GameRun game(96, 1280, 1024);
        game.Folder().Write(1, Level(6));
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        Move(session, window, QPoint(1100, 900));
        const QRect put = Rested(session, window);
        QVERIFY2(!QRect(0, 0, 1280, 1024).contains(session.FrameGeometry(window)), "not partly off");
        QVERIFY(HoldsFor([&] { return session.InsideGeometry(window) == put; }, 1500ms));
    }

    // The window whose top left corner lies on A but which mostly lies on
    // B is on B: a 20 x 20 board is cut to B's height there.
    void mostlyOnAMonitor()
    {
        GameRun game(96, 2304, 1024);
        game.SetMonitors({MonitorA, MonitorB});
        game.Folder().Write(1, Level(20));
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        Move(session, window, QPoint(MonitorB.left() - 300, 20));
        QVERIFY2(RestsOn(session, window, MonitorB), "not fitted to B");
        QVERIFY(session.FrameGeometry(window).height() <= MonitorB.height());
    }

    // Monitors that change under the game: the one the window is on
    // replaced by a smaller one, or the screen made smaller. The window
    // fits the monitor it is then on and lies wholly on it.
    void monitorChanges_data()
    {
        QTest::addColumn<bool>("screen");  // xrandr --fb, else the monitor replaced
        QTest::newRow("monitor replaced by a smaller one") << false;
        QTest::newRow("screen made smaller") << true;
    }

    void monitorChanges()
    {
        QFETCH(bool, screen);
        GameRun game(96, 1280, 1024);
        const QRect large(0, 0, 1280, 1024);
        const QRect small(0, 0, 1024, 768);
        if (!screen) {
            game.SetMonitors({large});
        }
        game.Folder().Write(1, Level(20));
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        Move(session, window, QPoint(200, 100));
        QVERIFY(RestsOn(session, window, large));
        const QRect whole = Rested(session, window);
        if (screen) {
            if (!session.SetScreenSize(small.size())) {
                QSKIP("this Xvfb does not let xrandr --fb change its screen's size");
            }
        } else {
            QVERIFY(session.DeleteMonitor(QStringLiteral("A")));
            QVERIFY(session.SetMonitors({small}));
        }
        QVERIFY2(RestsOn(session, window, small), "not on the smaller monitor");
        const QRect cut = session.InsideGeometry(window);
        QVERIFY(cut.height() < whole.height());
        if (screen) {
            // Back to the larger screen: the whole board again.
            QVERIFY(session.SetScreenSize(large.size()));
            const QString grown =
                WaitForValue([&] { return session.InsideGeometry(window).size(); }, whole.size());
            QVERIFY2(grown.isEmpty(), qPrintable(grown));
        }
    }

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
