// A long game through the core: 100 000 key presses (held Ctrl into the
// edges, held Enter, other keys) across a small set of levels whose arrows
// all lead to the goal, looping through NewGame, with memory flat.
#include "play/Game.h"
#include "recording/RecordingWindow.h"
#include "support/LevelFolder.h"
#include "support/ProcessMemory.h"

#include <QTest>

#include <array>
#include <cstdint>
#include <string>

using namespace vrangsti;
using vrangsti::testing::HeapInUse;
using vrangsti::testing::LevelFolder;
using vrangsti::testing::OwnKilobytes;

namespace {

// Pressing Enter wherever a step is refused brings the player to the goal
// from every cell: the arrows of each board flow towards it, along an edge
// for the last stretch.
void WriteLevels(const LevelFolder& folder)
{
    // Right along the rows, down the right edge to the goal bottom right.
    folder.Write(1, "4,1,1\n1113111311131110\n");
    // Up and left, then left along the top row or up the left edge.
    folder.Write(2, "5,5,4\n0444425555255552555525555\n");
    // Down and left, then left along the bottom row or down the left edge;
    // a 9 on the way keeps the heading.
    folder.Write(3, "4\r\n4\r\n2\r\n3777377737970444\r\n");
    // Reached only to be left again through NewGame: the game never ends.
    folder.Write(4, "2,1,1\n9999\n");
}

// A small fixed random sequence, the same on every run.
class Dice {
public:
    unsigned Roll(unsigned sides)
    {
        state_ = state_ * 1664525U + 1013904223U;
        return (state_ >> 8) % sides;
    }

private:
    std::uint32_t state_ = 12345U;
};

}  // namespace

class SoakKeys : public QObject {
    Q_OBJECT

private slots:
    void aHundredThousandPressesKeepMemoryFlat();
};

void SoakKeys::aHundredThousandPressesKeepMemoryFlat()
{
    const LevelFolder folder;
    WriteLevels(folder);
    RecordingWindow window(folder.Path());
    window.SetRecordDrawing(false);
    Game game(window, window, window);
    const GameState& state = game.State();

    constexpr std::array<std::int16_t, 6> OtherKeys{0, 32, 65, 16, -1, 32767};
    constexpr int Presses = 100000;
    constexpr int WarmUp = 2000;
    Dice dice;
    int presses = 0;
    int refused = 0;
    int newGames = 0;
    std::array<int, 5> goals{};
    std::size_t heapBefore = 0;
    long residentBefore = 0;

    const auto press = [&](std::int16_t key) {
        const std::int16_t x = state.PlayerX;
        const std::int16_t y = state.PlayerY;
        const std::int16_t level = state.CurrentLevel;
        game.HandleKey(key);
        ++presses;
        if (state.CurrentLevel != level) {
            ++goals[static_cast<std::size_t>(level)];
        }
        const bool stayed = state.CurrentLevel == level && state.PlayerX == x && state.PlayerY == y;
        if (state.CurrentLevel == 4) {
            game.NewGame();
            ++newGames;
            if (presses >= WarmUp && heapBefore == 0) {
                // Measured right after a new game, as at the end.
                heapBefore = HeapInUse();
                residentBefore = OwnKilobytes("VmRSS").value_or(0);
            }
        }
        return stayed;
    };

    game.NewGame();
    while (presses < Presses) {
        QVERIFY(!window.Ended());
        QVERIFY(state.PlayerX >= 1 && state.PlayerX <= state.BoardSize);
        QVERIFY(state.PlayerY >= 1 && state.PlayerY <= state.BoardSize);
        const unsigned kind = dice.Roll(10);
        if (kind < 7) {
            // Ctrl held: it repeats, also against an edge, until let go.
            for (unsigned held = 1 + dice.Roll(40); held > 0 && presses < Presses; --held) {
                if (press(KeyControl) && (state.Heading.StepX != 0.0F || state.Heading.StepY != 0.0F)) {
                    ++refused;
                }
            }
        } else if (kind < 9) {
            for (unsigned held = 1 + dice.Roll(8); held > 0 && presses < Presses; --held) {
                press(KeyEnter);
            }
        } else {
            press(OtherKeys[dice.Roll(OtherKeys.size())]);
        }
    }
    game.NewGame();
    const std::size_t heapAfter = HeapInUse();
    const long residentAfter = OwnKilobytes("VmRSS").value_or(0);

    QVERIFY(!window.Ended());
    QVERIFY(window.Messages().empty());
    QVERIFY2(
        goals[1] > 100 && goals[2] > 100 && goals[3] > 100,
        (std::to_string(goals[1]) + " " + std::to_string(goals[2]) + " " + std::to_string(goals[3])).c_str());
    QVERIFY(refused > 10000);
    QCOMPARE(newGames, goals[3]);
    QVERIFY(heapBefore > 0);
    // The same state at both ends: not one byte more on the heap, and the
    // resident memory within what the allocator may keep about.
    QVERIFY2(heapAfter <= heapBefore, (std::to_string(heapAfter - heapBefore) + " bytes more").c_str());
    QVERIFY2(residentAfter - residentBefore < 4096,
             (std::to_string(residentAfter - residentBefore) + " KiB more resident").c_str());
}

QTEST_APPLESS_MAIN(SoakKeys)
#include "test_soak_keys.moc"
