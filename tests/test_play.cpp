// Play through the recording window: turns, steps, refused steps, goals and
// the progression from level to level, a new game and a restart.
#include "game/BoardRoom.h"
#include "play/Game.h"
#include "recording/RecordingWindow.h"
#include "support/LevelFolder.h"
#include "support/RoomInUse.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

using vrangsti::CircleOp;
using vrangsti::Game;
using vrangsti::KeyControl;
using vrangsti::KeyEnter;
using vrangsti::RecordingWindow;

namespace {

constexpr std::int16_t KeyA = 65;
constexpr std::int16_t KeyShift = 16;

// A folder of levels, the recording window on it and a game.
struct Run {
    vrangsti::testing::LevelFolder levels;
    RecordingWindow window{levels.Path()};
    Game game{window, window, window};

    const vrangsti::GameState& State() const { return game.State(); }
    bool Ended() const { return window.Ended(); }
    void Press(std::int16_t key, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            game.HandleKey(key);
        }
    }
};

// "n,column,row" and n*n copies of one cell value.
std::string Filled(int n, int column, int row, char value)
{
    return std::to_string(n) + "," + std::to_string(column) + "," + std::to_string(row) + "\n" +
           std::string(static_cast<std::size_t>(n * n), value) + "\n";
}

// 5 x 5, start in column 1 of the middle row heading right, goal in the
// middle: two presses of Ctrl.
const char* const RightToGoal = "5,1,3\n3333333333110112222222222\n";

// An n x n level, the player at the top left, every cell an arrow or a
// cell that is neither, from `seed`.
std::string Random(int n, std::uint32_t seed)
{
    std::string digits(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), '1');
    for (char& digit : digits) {
        seed = seed * 1103515245U + 12345U;
        digit = static_cast<char>('1' + (seed >> 16) % 9);
    }
    return std::to_string(n) + ",1,1\n" + digits + "\n";
}

bool CompletionShown(const RecordingWindow& window)
{
    return window.Messages().size() == 1 &&
           window.Messages().front() == vrangsti::Message{"Gratulerer, du har klart spillet", "Gratulerer"};
}

}  // namespace

class PlayTest : public QObject {
    Q_OBJECT

private slots:
    void firstLoadPlacesThePlayer()
    {
        Run run;
        run.levels.Write(1, RightToGoal);
        run.game.NewGame();
        QVERIFY(!run.Ended());
        QCOMPARE(int(run.State().CurrentLevel), 1);
        QCOMPARE(run.State().BoardSize, 5.0);
        QCOMPARE(int(run.State().PlayerX), 1);
        QCOMPARE(int(run.State().PlayerY), 3);
        QCOMPARE(run.State().Heading.StepX, 1.0F);
        QCOMPARE(run.State().Heading.StepY, 0.0F);
        QCOMPARE(run.window.DrawCount(), 1);
    }

    void missingFirstLevelEndsAtOnce()
    {
        Run run;
        run.game.NewGame();
        QVERIFY(CompletionShown(run.window));
        QVERIFY(run.Ended());
        QCOMPARE(run.window.DrawCount(), 0);
    }

    void stepsAtTheEdges_data()
    {
        // A 3 x 3 board filled with one arrow: every cell, every heading.
        QTest::addColumn<int>("arrow");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("toColumn");  // 0: refused
        QTest::addColumn<int>("toRow");
        struct Direction {
            int arrow, dx, dy;
            const char* name;
        };
        const Direction directions[] = {
            {1, 1, 0, "right"},     {2, 0, -1, "up"},       {3, 0, 1, "down"},       {4, -1, 0, "left"},
            {5, -1, -1, "up-left"}, {6, 1, -1, "up-right"}, {7, -1, 1, "down-left"}, {8, 1, 1, "down-right"}};
        for (const Direction& d : directions) {
            for (int row = 1; row <= 3; ++row) {
                for (int column = 1; column <= 3; ++column) {
                    const int x = column + d.dx;
                    const int y = row + d.dy;
                    const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 3;
                    QTest::addRow("%s from %d,%d", d.name, column, row)
                        << d.arrow << column << row << (inside ? x : 0) << (inside ? y : 0);
                }
            }
        }
    }

    void stepsAtTheEdges()
    {
        QFETCH(int, arrow);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(int, toColumn);
        QFETCH(int, toRow);
        Run run;
        run.levels.Write(1, Filled(3, column, row, static_cast<char>('0' + arrow)));
        run.game.NewGame();
        const int drawn = run.window.DrawCount();
        run.Press(KeyControl);
        if (toColumn == 0) {
            // Refused: no move, and no redraw.
            QCOMPARE(int(run.State().PlayerX), column);
            QCOMPARE(int(run.State().PlayerY), row);
            QCOMPARE(run.window.DrawCount(), drawn);
        } else {
            QCOMPARE(int(run.State().PlayerX), toColumn);
            QCOMPARE(int(run.State().PlayerY), toRow);
            QCOMPARE(run.window.DrawCount(), drawn + 1);
        }
        QVERIFY(!run.Ended());
    }

    void diagonalFromTheBottomLeftCorner()
    {
        Run run;
        run.levels.Write(1, Filled(4, 1, 4, '6'));  // up and right
        run.game.NewGame();
        run.Press(KeyControl);
        QCOMPARE(int(run.State().PlayerX), 2);
        QCOMPARE(int(run.State().PlayerY), 3);
        run.Press(KeyControl, 2);
        QCOMPARE(int(run.State().PlayerX), 4);
        QCOMPARE(int(run.State().PlayerY), 1);
        run.Press(KeyControl);  // the corner: refused
        QCOMPARE(int(run.State().PlayerX), 4);
        QCOMPARE(int(run.State().PlayerY), 1);
    }

    void passingOverArrowsDoesNotTurn()
    {
        Run run;
        // Start heading right over up arrows; Enter then takes the up arrow.
        run.levels.Write(1, "3,1,3\n222222122\n");
        run.game.NewGame();
        run.Press(KeyControl, 2);
        QCOMPARE(int(run.State().PlayerX), 3);
        QCOMPARE(run.State().Heading.StepX, 1.0F);
        QCOMPARE(run.State().Heading.StepY, 0.0F);
        const int drawn = run.window.DrawCount();
        run.Press(KeyEnter);
        QCOMPARE(int(run.State().PlayerX), 3);  // Enter never moves
        QCOMPARE(run.State().Heading.StepX, 0.0F);
        QCOMPARE(run.State().Heading.StepY, -1.0F);
        QCOMPARE(run.window.DrawCount(), drawn + 1);
        run.Press(KeyEnter);  // the same heading again: still a redraw
        QCOMPARE(run.window.DrawCount(), drawn + 2);
    }

    void noHeadingBeforeTheFirstArrow()
    {
        // Start on a 9 at the start of the run: the heading is (0, 0).
        Run run;
        run.levels.Write(1, "3,2,2\n111191111\n");
        run.game.NewGame();
        QCOMPARE(run.State().Heading.StepX, 0.0F);
        QCOMPARE(run.State().Heading.StepY, 0.0F);
        const int drawn = run.window.DrawCount();
        run.Press(KeyEnter);    // a 9 gives no heading
        run.Press(KeyControl);  // stays, but redraws
        QCOMPARE(int(run.State().PlayerX), 2);
        QCOMPARE(int(run.State().PlayerY), 2);
        QCOMPARE(run.window.DrawCount(), drawn + 2);
        QCOMPARE(run.State().Heading.StepX, 0.0F);
    }

    void oneCellBoard()
    {
        for (char arrow = '1'; arrow <= '8'; ++arrow) {
            Run run;
            run.levels.Write(1, std::string("1,1,1\n") + arrow + "\n");
            run.game.NewGame();
            const int drawn = run.window.DrawCount();
            run.Press(KeyControl, 3);
            QCOMPARE(run.window.DrawCount(), drawn);
        }
        Run still;
        still.levels.Write(1, "1,1,1\n9\n");
        still.game.NewGame();
        still.Press(KeyControl);
        QCOMPARE(still.window.DrawCount(), 2);  // (0, 0) is never refused
    }

    void otherKeysRedrawAndTestTheGoal_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("letter A") << int(KeyA);
        QTest::newRow("Shift alone") << int(KeyShift);
        QTest::newRow("digit 5") << 53;
        QTest::newRow("no known key") << 0;
    }

    void otherKeysRedrawAndTestTheGoal()
    {
        QFETCH(int, key);
        Run run;
        run.levels.Write(1, RightToGoal);
        run.game.NewGame();
        run.Press(KeyControl);
        run.Press(static_cast<std::int16_t>(key));
        QCOMPARE(int(run.State().PlayerX), 2);
        QCOMPARE(run.State().Heading.StepX, 1.0F);
        QCOMPARE(run.window.DrawCount(), 3);
        QVERIFY(!run.Ended());

        // On a start that is the goal, the same key completes the level.
        Run onGoal;
        onGoal.levels.Write(1, "3,2,2\n111101111\n");
        onGoal.levels.Write(2, RightToGoal);
        onGoal.game.NewGame();
        QCOMPARE(int(onGoal.State().CurrentLevel), 1);
        onGoal.Press(static_cast<std::int16_t>(key));
        QCOMPARE(int(onGoal.State().CurrentLevel), 2);
    }

    void reachingTheGoalLoadsTheNextLevel()
    {
        Run run;
        run.levels.Write(1, RightToGoal);
        run.levels.Write(2, "5,5,1\n1111311113330113333333333\n");
        run.game.NewGame();
        run.Press(KeyControl);
        QCOMPARE(int(run.State().CurrentLevel), 1);
        const int drawn = run.window.DrawCount();
        run.Press(KeyControl);
        // One drawing with the player on the goal, then the new level's.
        QCOMPARE(run.window.DrawCount(), drawn + 2);
        QCOMPARE(int(run.State().CurrentLevel), 2);
        QCOMPARE(int(run.State().PlayerX), 5);
        QCOMPARE(int(run.State().PlayerY), 1);
        QCOMPARE(run.window.BoardViewWidth(), 5.0F * 645 + 35);
    }

    void heldCtrlRunsOnIntoTheNextLevel()
    {
        // Every repeat is one press: through the goal of level 1, and on in
        // level 2 along the heading its start cell gives (down).
        Run run;
        run.levels.Write(1, RightToGoal);
        run.levels.Write(2, "5,3,1\n1131111311110111111111111\n");
        run.game.NewGame();
        run.Press(KeyControl, 2);
        QCOMPARE(int(run.State().CurrentLevel), 2);
        run.Press(KeyControl);
        QCOMPARE(int(run.State().PlayerY), 2);
        run.Press(KeyControl);  // onto the goal of level 2, and no level 3
        QVERIFY(CompletionShown(run.window));
        QVERIFY(run.Ended());
        QCOMPARE(int(run.State().CurrentLevel), 3);
    }

    void startOnTheGoal_data()
    {
        // The level starts on its goal in column 1. The heading it meets is
        // set by an earlier load of the same level number: the start cell,
        // being no arrow, keeps it.
        QTest::addColumn<QByteArray>("earlier");  // empty: a fresh run, (0, 0)
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("levelAfter");
        QTest::addColumn<int>("columnAfter");
        QTest::addColumn<int>("newDrawings");
        QTest::newRow("Ctrl under (0, 0) completes") << QByteArray() << int(KeyControl) << 2 << 1 << 2;
        QTest::newRow("Enter completes") << QByteArray() << int(KeyEnter) << 2 << 1 << 2;
        QTest::newRow("another key completes") << QByteArray() << int(KeyA) << 2 << 1 << 2;
        QTest::newRow("Ctrl heading off the board does nothing")
            << QByteArray("3,2,2\n444444444\n") << int(KeyControl) << 1 << 1 << 0;
        QTest::newRow("Ctrl heading right leaves the goal")
            << QByteArray("3,2,2\n111111111\n") << int(KeyControl) << 1 << 2 << 1;
    }

    void startOnTheGoal()
    {
        QFETCH(QByteArray, earlier);
        QFETCH(int, key);
        QFETCH(int, levelAfter);
        QFETCH(int, columnAfter);
        QFETCH(int, newDrawings);
        const char* const startsOnGoal = "3,1,2\n111011111\n";
        Run run;
        run.levels.Write(2, RightToGoal);
        if (earlier.isEmpty()) {
            run.levels.Write(1, startsOnGoal);
            run.game.NewGame();
        } else {
            run.levels.Write(1, earlier.toStdString());
            run.game.NewGame();
            run.levels.Write(1, startsOnGoal);
            run.game.RestartLevel();
        }
        // A load never tests the goal itself.
        QCOMPARE(int(run.State().CurrentLevel), 1);
        QCOMPARE(int(run.State().PlayerX), 1);
        const int drawn = run.window.DrawCount();
        run.Press(static_cast<std::int16_t>(key));
        QCOMPARE(int(run.State().CurrentLevel), levelAfter);
        QCOMPARE(run.window.DrawCount() - drawn, newDrawings);
        if (levelAfter == 1) {
            QCOMPARE(int(run.State().PlayerX), columnAfter);
        }
    }

    void newGameFromLevelFive()
    {
        // Levels 1 to 5 each start on their goal and are done by one key.
        // Level 1 starts on a 9 so it keeps the heading that level 5 set.
        Run run;
        run.levels.Write(1, "3,2,2\n111191111\n");
        run.game.NewGame();
        run.levels.Write(1, "1,1,1\n0\n");
        run.game.RestartLevel();
        for (int n = 2; n <= 4; ++n) {
            run.levels.Write(n, "1,1,1\n0\n");
        }
        run.levels.Write(5, "3,3,3\n000000007\n");  // down and left
        run.Press(KeyA, 4);
        QCOMPARE(int(run.State().CurrentLevel), 5);
        run.levels.Write(1, "3,2,2\n111191111\n");
        run.game.NewGame();
        QCOMPARE(int(run.State().CurrentLevel), 1);
        QCOMPARE(run.State().BoardSize, 3.0);
        QCOMPARE(int(run.State().PlayerX), 2);
        QCOMPARE(run.State().Heading.StepX, -1.0F);
        QCOMPARE(run.State().Heading.StepY, 1.0F);
        QVERIFY(!run.Ended());
    }

    void restartLevel()
    {
        Run run;
        run.levels.Write(1, "5,1,5\n9999999999999999999912999\n");
        run.game.NewGame();
        run.Press(KeyEnter);  // the 1 under the player: right
        run.Press(KeyControl);
        QCOMPARE(int(run.State().PlayerX), 2);
        run.Press(KeyEnter);  // the 2: up
        run.Press(KeyControl, 2);
        QCOMPARE(int(run.State().PlayerY), 3);
        // The file changes: the start cell is now a 9.
        run.levels.Write(1, "5,1,5\n9999999999999999999992999\n");
        run.game.RestartLevel();
        QCOMPARE(int(run.State().CurrentLevel), 1);
        QCOMPARE(int(run.State().PlayerX), 1);
        QCOMPARE(int(run.State().PlayerY), 5);
        QCOMPARE(int(run.State().Cells(1, 5)), 9);  // played in its changed form
        QCOMPARE(run.State().Heading.StepX, 0.0F);  // the heading of the moment: up
        QCOMPARE(run.State().Heading.StepY, -1.0F);

        run.levels.Remove(1);
        run.game.RestartLevel();
        QVERIFY(CompletionShown(run.window));
        QVERIFY(run.Ended());
    }

    void theGameEndsAtTheFirstLevelThatDoesNotLoad()
    {
        // Levels 1, 2 and 4: the goal of level 2 ends the game.
        Run run;
        run.levels.Write(1, RightToGoal);
        run.levels.Write(2, RightToGoal);
        run.levels.Write(4, RightToGoal);
        run.game.NewGame();
        run.Press(KeyControl, 4);
        QCOMPARE(int(run.State().CurrentLevel), 3);
        QVERIFY(CompletionShown(run.window));
        QVERIFY(run.Ended());
        // The last drawing shows the player on the goal of level 2.
        const CircleOp* marker = nullptr;
        for (const auto& op : run.window.LastDrawing()) {
            if (const auto* circle = std::get_if<CircleOp>(&op)) {
                marker = circle;
            }
        }
        QVERIFY(marker != nullptr);
        QCOMPARE(marker->CentreX, 2 * 645 + 322.5F);
        QCOMPARE(marker->CentreY, 2 * 615 + 495.0F);
    }

    void aDamagedLevelEndsTheGameLikeAMissingOne()
    {
        Run run;
        run.levels.Write(1, RightToGoal);
        run.levels.Write(2, "5,1,3\n11011\n");  // one line of five rows
        run.game.NewGame();
        run.Press(KeyControl, 2);
        QVERIFY(CompletionShown(run.window));
        QVERIFY(run.Ended());
    }

    void noLevelIsReadWithoutAnAbsoluteProgramFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("no folder") << "";
        QTest::newRow("the working directory") << ".";
        QTest::newRow("a folder in the working directory") << "levels";
        QTest::newRow("a folder through the one above") << "../work/levels";
    }

    // The levels lie beside the program; a desktop that cannot tell where
    // that is must not make the game read the working directory's levels.
    void noLevelIsReadWithoutAnAbsoluteProgramFolder()
    {
        QFETCH(QString, folder);
        const vrangsti::testing::LevelFolder base;
        const std::filesystem::path work = base.Path() / "work";
        std::filesystem::create_directories(work / "levels");
        for (const auto& place : {work, work / "levels"}) {
            std::ofstream(place / "Level1.dat", std::ios::binary) << RightToGoal;
        }
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(work);
        const struct Back {
            std::filesystem::path Path;
            ~Back() { std::filesystem::current_path(Path); }
        } back{before};

        const std::filesystem::path relative = folder.toStdString();
        RecordingWindow window(relative);
        Game game(window, window, window);
        game.NewGame();
        QVERIFY(CompletionShown(window));
        QVERIFY(window.Ended());
        QCOMPARE(window.DrawCount(), 0);

        // The same folder given whole is read.
        RecordingWindow absolute(std::filesystem::current_path() / relative);
        Game found(absolute, absolute, absolute);
        found.NewGame();
        QVERIFY(!absolute.Ended());
        QCOMPARE(found.State().BoardSize, 5.0);
    }

    void theLevelNumberDoesNotWrap()
    {
        // 32767 levels of one goal cell each: one key completes each. After
        // the last the game ends; a wrapped number would load the file of
        // level -32768, which is there and good.
        Run run;
        run.window.SetRecordDrawing(false);
        constexpr int Last = 32767;
        run.levels.Write(1, "1,1,1\n0\n");
        for (int n = 2; n <= Last; ++n) {
            std::filesystem::create_hard_link(run.levels.File(1), run.levels.File(n));
        }
        run.levels.Write(-32768, RightToGoal);
        run.game.NewGame();
        run.Press(KeyA, Last - 1);
        QCOMPARE(int(run.State().CurrentLevel), Last);
        QVERIFY(!run.Ended());
        run.Press(KeyA);
        QVERIFY(CompletionShown(run.window));
        QVERIFY(run.Ended());
        QCOMPARE(int(run.State().CurrentLevel), Last);
        QCOMPARE(run.window.DrawCount(), 2 * Last);  // each level drawn at its load and at its key
    }

    // The room made ready for level 2 while level 1 is played is what the
    // load of level 2 takes, where it is large enough for the file as it
    // is at the load; changed or removed since, the file loads, or ends the
    // game, as it would have. A block kept from before is given back first
    // where it is too small, and serves where it is large enough.
    void preparedRoomServesTheNextLoad_data()
    {
        QTest::addColumn<int>("keptBefore");  // bytes of a block the room keeps before, 0 for none
        QTest::addColumn<int>("prepared");    // the board of level 2 when its room is made ready
        QTest::addColumn<int>("loaded");      // the board of level 2 at its load, 0 for no file
        QTest::addColumn<bool>("taken");      // whether its cells are in the block kept then
        QTest::newRow("unchanged") << 0 << 1000 << 1000 << true;
        QTest::newRow("bigger since") << 0 << 800 << 1200 << false;
        QTest::newRow("smaller since") << 0 << 1200 << 800 << true;
        QTest::newRow("removed since") << 0 << 1000 << 0 << false;
        QTest::newRow("under a megabyte") << 0 << 300 << 300 << false;
        QTest::newRow("a smaller block kept before") << 1500000 << 1000 << 1000 << true;
        QTest::newRow("a large enough block kept before") << 9000000 << 1000 << 1000 << true;
    }

    void preparedRoomServesTheNextLoad()
    {
        QFETCH(int, keptBefore);
        QFETCH(int, prepared);
        QFETCH(int, loaded);
        QFETCH(bool, taken);
        vrangsti::KeepingRoom room;
        const vrangsti::testing::RoomInUse inUse(room);
        if (keptBefore > 0) {
            const auto bytes = static_cast<std::size_t>(keptBefore);
            room.GiveBack(room.Take(bytes), bytes);
        }
        Run run;
        run.window.SetRecordDrawing(false);
        run.levels.Write(1, RightToGoal);
        const std::string first = Random(prepared, 1);
        run.levels.Write(2, first);
        run.game.NewGame();
        run.game.PrepareNextLevel();
        // Two bytes for each byte of the file, the most cells it can hold.
        const std::size_t needed = 2 * first.size();
        const std::size_t kept =
            static_cast<std::size_t>(keptBefore) >= needed || needed < vrangsti::KeepingRoom::Large
                ? static_cast<std::size_t>(keptBefore)
                : needed;
        QCOMPARE(room.KeptBytes(), kept);
        const std::vector<const void*> blocks = room.KeptBlocks();

        const std::string second = Random(loaded, 2);
        if (loaded > 0) {
            run.levels.Write(2, second);
        } else {
            run.levels.Remove(2);
        }
        run.Press(KeyControl, 2);
        if (loaded == 0) {
            QVERIFY(CompletionShown(run.window));
            return;
        }
        QVERIFY(!run.Ended());
        QCOMPARE(int(run.State().CurrentLevel), 2);
        QCOMPARE(run.State().Cells.Size(), loaded);
        const std::int16_t* cells = run.State().Cells.Data();
        const std::size_t count = static_cast<std::size_t>(loaded) * static_cast<std::size_t>(loaded);
        const std::string_view digits = std::string_view(second).substr(second.find('\n') + 1, count);
        QVERIFY(std::equal(digits.begin(), digits.end(), cells,
                           [](char digit, std::int16_t cell) { return cell == digit - '0'; }));
        QCOMPARE(!blocks.empty() && cells == blocks.front(), taken);
    }
};

QTEST_APPLESS_MAIN(PlayTest)
#include "test_play.moc"
