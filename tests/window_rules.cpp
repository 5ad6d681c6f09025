// The rules window of the real game on a real display: opened from the
// menu, beside the main window, keeping the keys from the game, and gone
// with the program when the main window is closed.
#include "window_game.h"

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
