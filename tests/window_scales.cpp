// The real game at each scale a desktop may have (96, 120, 144 and 192 dots
// per inch, and Qt's own factor of 2), played through boards of 3 to 30
// cells a side, each reached from the one before at its goal: every tile
// pixel an f x f block of device pixels in its place, the marker's size and
// centre, the main window on the screen, and the rules window's frame at
// the main frame's right edge and 265 twips below its top, or as near as
// the screen allows. And a board of 70 or 80 cells a side at those scales
// and every one in between, whole pixels of which are no whole number of
// twips. Each scale is a test of its own (its tag on the command line), so
// they run side by side.
#include "scaled_board.h"
#include "window_game.h"

#include <QImage>

#include <cmath>

using namespace vrangsti::testing;

namespace {

// The marker: red inside a black outline, centred across the player's cell
// at (1, 1) and 120 twips above its bottom edge, 120 twips in radius.
QString MarkerDifference(const QImage& screen, QPoint origin, const Scale& scale)
{
    const int f = scale.Ratio;
    const QRect cell(origin, QSize(CellWidth * f, CellHeight * f));
    QRect red;
    for (int y = cell.top(); y <= cell.bottom() + f; ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (At(screen, {x, y}) == qRgb(255, 0, 0)) {
                red |= QRect(x, y, 1, 1);
            }
        }
    }
    if (red.isEmpty()) {
        return QStringLiteral("no marker");
    }
    const double radius = 120.0 / scale.TwipsPerPixel * f;
    const double centreX = origin.x() + scale.TileWidthTwips() / 2.0 / scale.TwipsPerPixel * f;
    const double centreY = origin.y() + (scale.TileHeightTwips() - 120.0) / scale.TwipsPerPixel * f;
    const double redCentreX = red.left() + red.width() / 2.0;
    // Inside the outline of f device pixels, and cut at the cell's bottom
    // by the tile below: the top of the red is the measure down.
    const double redTop = red.top() - f;
    if (std::abs(redCentreX - centreX) > f || std::abs(redTop - (centreY - radius)) > f ||
        std::abs(red.width() + 2.0 * f - 2.0 * radius) > 2.0 * f) {
        return QStringLiteral("red %1,%2 %3 x %4 for a centre at %5,%6 and a radius of %7")
            .arg(red.x())
            .arg(red.y())
            .arg(red.width())
            .arg(red.height())
            .arg(centreX)
            .arg(centreY)
            .arg(radius);
    }
    return {};
}

}  // namespace

class ScalesTest : public QObject {
    Q_OBJECT

private slots:
    void largeBoardAtEveryScale_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<int>("ratio");
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("side");
        QTest::addColumn<QSize>("screen");  // wide enough for every column
        // Where a pixel is no whole number of twips, a pitch of a fraction
        // of a pixel would lose a frame line from column 22 at 108 and 216
        // dots per inch, 38 at 100, 62 at 168 and 73 at 110.
        const QSize wide(3600, 1200);
        const QSize wider(6144, 1200);
        QTest::newRow("96dpi") << 96 << QString() << 1 << 15.0 << 80 << wide;
        QTest::newRow("100dpi") << 100 << QString() << 1 << 14.4 << 80 << wide;
        QTest::newRow("108dpi") << 108 << QString() << 1 << 1440.0 / 108 << 80 << wide;
        QTest::newRow("110dpi") << 110 << QString() << 1 << 1440.0 / 110 << 80 << wide;
        QTest::newRow("120dpi") << 120 << QString() << 1 << 12.0 << 80 << wide;
        QTest::newRow("144dpi") << 144 << QString() << 1 << 10.0 << 80 << wide;
        QTest::newRow("168dpi") << 168 << QString() << 2 << 1440.0 / 84 << 70 << wider;
        QTest::newRow("192dpi") << 192 << QString() << 2 << 15.0 << 70 << wider;
        QTest::newRow("216dpi") << 216 << QString() << 2 << 1440.0 / 108 << 70 << wider;
        QTest::newRow("factor2") << 96 << QStringLiteral("2") << 2 << 15.0 << 70 << wider;
        // Whole twips again; the cells that fit on the screen.
        QTest::newRow("288dpi") << 288 << QString() << 3 << 15.0 << 70 << wider;
    }

    // Every cell in sight 43f x 41f device pixels at its whole-pixel place,
    // as far from the first as the board reaches, each tile pixel an f x f
    // block, and the marker in its cell.
    void largeBoardAtEveryScale()
    {
        QFETCH(int, dpi);
        QFETCH(QString, factor);
        QFETCH(int, ratio);
        QFETCH(double, twips);
        QFETCH(int, side);
        QFETCH(QSize, screen);
        const Scale scale{ratio, twips};
        GameRun game(dpi, screen.width(), screen.height());
        if (!factor.isEmpty()) {
            game.SetEnvironment(QStringLiteral("QT_SCALE_FACTOR"), factor);
        }
        const std::string level = Level(side);
        game.Folder().Write(1, level);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        // The scroll bar that a board too tall for the screen brings: 15
        // pixels at 96 dots per inch, and a little more to spare; beside it
        // the last column still shows whole.
        const int bar = static_cast<int>(18 * ratio * 15.0 / twips);
        // Where all columns fit on the screen, the last is in sight.
        const int lastInSight = side * CellWidth * ratio + 2 * bar < screen.width() ? side : 1;
        QString problem = QStringLiteral("no board");
        QRect inside;
        WaitUntil([&] {
            inside = session.InsideGeometry(window);
            const QImage shot = session.Screenshot();
            const QPoint origin = FindBoardAt(shot, inside, scale);
            if (origin.x() < 0) {
                problem = QStringLiteral("no board");
                return false;
            }
            const QRect sight = inside.adjusted(0, 0, -bar, -bar) & QRect(QPoint(0, 0), screen);
            const QRect last(origin + QPoint((lastInSight - 1) * CellWidth * ratio, 0),
                             QSize(CellWidth * ratio, CellHeight * ratio));
            if (!sight.contains(last)) {
                problem = QStringLiteral("column %1 out of sight").arg(lastInSight);
                return false;
            }
            problem = BoardDifference(shot, origin, level, side, scale, sight);
            if (problem.isEmpty()) {
                problem = MarkerDifference(shot, origin, scale);
            }
            return problem.isEmpty();
        });
        const QString shots = qEnvironmentVariable("VRANGSTI_SCREENSHOTS");
        if (!shots.isEmpty()) {
            session.Screenshot().save(
                QStringLiteral("%1/large-%2.png").arg(shots, QString::fromLatin1(QTest::currentDataTag())));
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem + QStringLiteral(" (inside %1,%2 %3 x %4)")
                                                             .arg(inside.x())
                                                             .arg(inside.y())
                                                             .arg(inside.width())
                                                             .arg(inside.height())));
    }

    // A player's own scale is taken as set, also on a desktop whose dots per
    // inch give a ratio of a fraction (1.25 at 120): QT_SCALE_FACTOR on top
    // of the desktop's ratio, QT_SCREEN_SCALE_FACTORS in its stead, as Qt
    // has them, and the game rounds neither off. A 5 x 5 board's inside area
    // is 234 widget pixels across, the whole scale being in the ratio.
    void playersOwnScale_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("ratio");  // device pixels to a widget pixel
        QTest::newRow("factor1.5at120dpi")
            << 120 << QStringLiteral("QT_SCALE_FACTOR") << QStringLiteral("1.5") << 1.25 * 1.5;
        QTest::newRow("screen1.5at120dpi")
            << 120 << QStringLiteral("QT_SCREEN_SCALE_FACTORS") << QStringLiteral("1.5") << 1.5;
    }

    void playersOwnScale()
    {
        QFETCH(int, dpi);
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(double, ratio);
        GameRun game(dpi);
        game.SetEnvironment(variable, value);
        game.Folder().Write(1, Level(5));
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const double across = 234 * ratio;
        const QString seen = WaitToSee([&] { return game.Session().InsideGeometry(window).width(); },
                                       [&](int width) { return std::abs(width - across) <= 1.0; });
        const QString shots = qEnvironmentVariable("VRANGSTI_SCREENSHOTS");
        if (!shots.isEmpty()) {
            game.Session().Screenshot().save(
                QStringLiteral("%1/own-%2.png").arg(shots, QString::fromLatin1(QTest::currentDataTag())));
        }
        QVERIFY2(seen.isEmpty(),
                 qPrintable(seen + QStringLiteral(" device pixels across, not %1").arg(across)));
    }

    void boardsAndRulesAtEveryScale_data()
    {
        QTest::addColumn<int>("dpi");         // Xft.dpi
        QTest::addColumn<QString>("factor");  // QT_SCALE_FACTOR, or none
        QTest::addColumn<int>("ratio");       // device pixels to a widget pixel
        QTest::addColumn<double>("twips");    // twips per widget pixel
        QTest::newRow("96dpi") << 96 << QString() << 1 << 15.0;
        QTest::newRow("120dpi") << 120 << QString() << 1 << 12.0;
        QTest::newRow("144dpi") << 144 << QString() << 1 << 10.0;
        QTest::newRow("192dpi") << 192 << QString() << 2 << 15.0;
        QTest::newRow("factor2") << 96 << QStringLiteral("2") << 2 << 15.0;
    }

    void boardsAndRulesAtEveryScale()
    {
        QFETCH(int, dpi);
        QFETCH(QString, factor);
        QFETCH(int, ratio);
        QFETCH(double, twips);
        const Scale scale{ratio, twips};
        GameRun game(dpi);
        if (!factor.isEmpty()) {
            game.SetEnvironment(QStringLiteral("QT_SCALE_FACTOR"), factor);
        }
        std::vector<std::string> levels;
        for (int i = 0; i < Sides.size(); ++i) {
            levels.push_back(Level(Sides[i]));
            game.Folder().Write(i + 1, levels.back());
        }
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const XSession& session = game.Session();
        const QRect screenArea(0, 0, 1280, 1024);
        // The menu titles grow with the font: "Hjelp" 48 pixels in at 96 dots
        // per inch.
        const int hjelp = static_cast<int>(48 * ratio * 15.0 / twips);
        // The frame near the top left corner, at odd device pixels, so that
        // at 2 device pixels a widget pixel too the rules window has room
        // beside the smaller boards; the game leaves a window where it is
        // put.
        QVERIFY(session.MoveFrame(window, QPoint(3, 5)));
        const QString shots = qEnvironmentVariable("VRANGSTI_SCREENSHOTS");
        int misses = 0;

        for (int i = 0; i < Sides.size(); ++i) {
            const int side = Sides[i];
            const std::string& level = levels[static_cast<std::size_t>(i)];
            const QByteArray what = QByteArray::number(side) + " x " + QByteArray::number(side);
            // The board as it should be, once drawn and fitted.
            QString problem = QStringLiteral("no board");
            QRect inside;
            QPoint origin;
            QImage screen;
            QRect main;
            // Drawn, and the window wholly on the screen: the game pulls a
            // window back on once it comes to rest partly off.
            const QString seen = WaitForCheck([&] {
                inside = session.InsideGeometry(window);
                screen = session.Screenshot();
                origin = FindBoardAt(screen, inside, scale);
                problem = QStringLiteral("no board");
                if (origin.x() >= 0) {
                    // Cut to the screen, the window shows scroll bars, and only
                    // the cells clear of them count.
                    const int view = scale.Device(side * scale.TileWidthTwips() + 35);
                    const bool cut = inside.width() < scale.Device(120) + view ||
                                     inside.bottom() - origin.y() < side * CellHeight * ratio;
                    const int bar = static_cast<int>(24 * ratio * 15.0 / twips);
                    const QRect sight = (cut ? inside.adjusted(0, 0, -bar, -bar) : inside) & screenArea;
                    problem = BoardDifference(screen, origin, level, side, scale, sight);
                    if (problem.isEmpty()) {
                        problem = MarkerDifference(screen, origin, scale);
                    }
                }
                main = session.FrameGeometry(window);
                if (problem.isEmpty() && !screenArea.contains(main)) {
                    problem = QStringLiteral("main frame %1,%2 %3 x %4")
                                  .arg(main.x())
                                  .arg(main.y())
                                  .arg(main.width())
                                  .arg(main.height());
                }
                return problem;
            });
            QVERIFY2(seen.isEmpty(), qPrintable(what + ": " + seen));

            // The rules window at its place, or as near as the screen allows.
            game.Menu(window, hjelp, 1);
            const QString rules = session.WaitForWindow(QStringLiteral("Regler"));
            QVERIFY(!rules.isEmpty());
            // Where the frame should be, cut to the screen, and how far off it
            // is.
            const auto offBy = [&] {
                const QRect frame = session.FrameGeometry(rules);
                const double left = main.left() + main.width();
                const double top = main.top() + 265.0 / twips * ratio;
                const double x =
                    std::clamp(left, 0.0, static_cast<double>(screenArea.width() - frame.width()));
                const double y =
                    std::clamp(top, 0.0, static_cast<double>(screenArea.height() - frame.height()));
                return QPointF(frame.left() - x, frame.top() - y);
            };
            // At one device pixel a widget pixel, the nearest pixel; at two,
            // Qt knows the main frame's place only to a widget pixel, and the
            // rules window reaches every other device pixel.
            const double reach = ratio == 1 ? 0.5 : ratio;
            const auto placed = [&] {
                const QPointF off = offBy();
                return std::abs(off.x()) <= reach && std::abs(off.y()) <= reach + 0.01;
            };
            if (!WaitUntil(placed)) {
                ++misses;
            }
            const QRect frame = session.FrameGeometry(rules);
            qInfo("%s: rules frame %d,%d off by %.2f, %.2f; main frame %d,%d %d x %d", what.constData(),
                  frame.x(), frame.y(), offBy().x(), offBy().y(), main.x(), main.y(), main.width(),
                  main.height());
            if (!shots.isEmpty()) {
                session.Screenshot().save(QStringLiteral("%1/%2-%3.png")
                                              .arg(shots, QString::fromLatin1(QTest::currentDataTag()))
                                              .arg(side));
            }

            // Back to the board, and one step onto the goal.
            QVERIFY2(session.Activate(window), "the game does not get the keyboard");
            QVERIFY(session.KeysTo(window, {QStringLiteral("ctrl")}));
        }
        QCOMPARE(misses, 0);
        // Past the last level, the game is won.
        QVERIFY(!session.WaitForWindow(QStringLiteral("Gratulerer")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ScalesTest)
#include "window_scales.moc"
