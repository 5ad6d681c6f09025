// The rules window of the real game on a real display: opened from the
// menu, beside the main window, keeping the keys from the game, and gone
// with the program when the main window is closed.
#include "window_game.h"

#include <cmath>

using namespace vrangsti::testing;

namespace {

constexpr const char* OneStepLevel = "2,1,1\r\n1099\r\n";

}  // namespace

class RulesTest : public QObject {
    Q_OBJECT

private slots:
    void besideTheMainWindow()
    {
        GameRun game;
        game.Folder().Write(1, OneStepLevel);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const auto& session = game.Session();

        QVERIFY(game.Menu(window, 48, 1));  // "Hjelp", "Hvordan spiller jeg dette spillet?"
        const QString rules = session.WaitForWindow(QStringLiteral("Regler"));
        QVERIFY(!rules.isEmpty());
        // Frame beside frame: L + W, and T + 265 twips, 17 2/3 pixels.
        const QRect main = session.FrameGeometry(window);
        const QString place = WaitForValue([&] { return session.FrameGeometry(rules).topLeft(); },
                                           QPoint(main.x() + main.width(), main.y() + 18));
        QVERIFY2(place.isEmpty(), qPrintable(QStringLiteral("rules frame at ") + place));
        QCOMPARE(session.InsideGeometry(rules).size(), QSize(325, 185));

        // It takes the keyboard, and its keys are not the game's: Ctrl would
        // reach the goal and end it.
        QVERIFY2(game.KeysTo(rules, {QStringLiteral("ctrl")}), "the rules window does not get the keyboard");
        QVERIFY(HoldsFor(
            [&] { return game.Running() && session.FindWindow(QStringLiteral("Gratulerer")).isEmpty(); },
            700ms));
        QVERIFY(game.KeysTo(rules, {QStringLiteral("Return")}));  // presses "Ok"
        QVERIFY(session.WaitForNoWindow(QStringLiteral("Regler")));

        game.Click(window, 20, 40);  // back on the board
        QVERIFY2(game.KeysTo(window, {QStringLiteral("ctrl")}), "the board does not get the keyboard back");
        const QString message = session.WaitForWindow(QStringLiteral("Gratulerer"));
        QVERIFY(!message.isEmpty());
        QVERIFY(game.KeysTo(message, {QStringLiteral("Return")}));
        QVERIFY(game.Ended());
        QCOMPARE(game.ExitCode(), 0);
    }

    // Where the rules window goes with the main window at a place and a
    // scale: beside it on the right where it fits, else on its left, else as
    // near as the monitor allows; never off it. At one device pixel a widget
    // pixel to the pixel, at more within one widget pixel.
    void placedByTheMainWindow_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("ratio");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("fromRight");  // the main frame's right edge this far in
        QTest::addColumn<QString>("side");   // "right" or "left"
        // Room on the right; near the right edge, on the left, at ratios 1,
        // 2 and 3.
        QTest::newRow("right96") << 96 << 1 << QSize(1280, 1024) << 800 << "right";
        QTest::newRow("left96") << 96 << 1 << QSize(1280, 1024) << 60 << "left";
        QTest::newRow("left192") << 192 << 2 << QSize(2560, 1600) << 0 << "left";
        QTest::newRow("left288") << 288 << 3 << QSize(3200, 1800) << 0 << "left";
    }

    void placedByTheMainWindow()
    {
        QFETCH(int, dpi);
        QFETCH(int, ratio);
        QFETCH(QSize, screen);
        QFETCH(int, fromRight);
        QFETCH(QString, side);
        GameRun game(dpi, screen.width(), screen.height());
        game.Folder().Write(1, OneStepLevel);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const auto& session = game.Session();
        // Once the game has taken the window manager's first placement: a
        // window put on its monitor then may move, one the player moves
        // later does not.
        QRect frame;
        QVERIFY(Settles(
            [&] {
                const QRect was = frame;
                frame = session.FrameGeometry(window);
                return frame == was;
            },
            1s));
        const QPoint corner(screen.width() - fromRight - frame.width(), 60);
        QVERIFY(session.MoveFrame(window, corner));
        // The game leaves it there: its size need not change.
        QVERIFY(HoldsFor([&] { return session.FrameGeometry(window).topLeft() == corner; }, 500ms));

        // "Hjelp" 48 pixels in at 96 dots per inch.
        const QRect main = session.FrameGeometry(window);
        QVERIFY(game.Menu(window, 48 * dpi / 96, 1));
        const QString rules = session.WaitForWindow(QStringLiteral("Regler"));
        QVERIFY(!rules.isEmpty());
        const int tolerance = ratio == 1 ? 0 : ratio;
        const QRect area(QPoint(0, 0), screen);
        QRect placed;
        const auto where = [&] {
            placed = session.FrameGeometry(rules);
            if (!area.contains(placed)) {
                return false;
            }
            if (side == QLatin1String("right")) {
                return std::abs(placed.left() - (main.left() + main.width())) <= tolerance;
            }
            return std::abs(placed.right() + 1 - main.left()) <= tolerance;
        };
        QVERIFY2(WaitUntil(where) && HoldsFor(where, 500ms),
                 qPrintable(QStringLiteral("rules frame %1,%2 %3 x %4 by the main frame %5,%6 %7 x %8")
                                .arg(placed.x())
                                .arg(placed.y())
                                .arg(placed.width())
                                .arg(placed.height())
                                .arg(main.x())
                                .arg(main.y())
                                .arg(main.width())
                                .arg(main.height())));
        // 265 twips below the main window's top.
        QVERIFY2(std::abs(placed.top() - (main.top() + 265.0 * dpi / 1440.0)) <= tolerance + 0.5,
                 qPrintable(QStringLiteral("rules frame top %1 by the main frame's %2")
                                .arg(placed.top())
                                .arg(main.top())));
    }

    void closingTheMainWindowEndsBoth()
    {
        GameRun game;
        game.Folder().Write(1, OneStepLevel);
        const QString window = game.Start();
        QVERIFY2(!window.isEmpty(), qPrintable(game.Error()));
        const auto& session = game.Session();
        QVERIFY(game.Menu(window, 48, 1));
        QVERIFY(!session.WaitForWindow(QStringLiteral("Regler")).isEmpty());

        // The close button at the right end of the main window's title bar.
        const QRect frame = session.FrameGeometry(window);
        session.Run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(frame.right() - 9),
                     QString::number(frame.top() + 10), QStringLiteral("click"), QStringLiteral("1")});
        QVERIFY(game.Ended());
        QCOMPARE(game.ExitStatus(), QProcess::NormalExit);
        QCOMPARE(game.ExitCode(), 0);
        QVERIFY(session.WaitForNoWindow(QStringLiteral("Regler")));
    }
};

QTEST_GUILESS_MAIN(RulesTest)
#include "window_rules.moc"
