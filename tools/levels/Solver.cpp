#include "Solver.h"

#include "game/Moves.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vrangsti::levels {

namespace {

// A position is a cell and one of the nine headings (each step -1, 0, +1).
constexpr int HeadingCount = 9;

constexpr std::array<char, 2> Letters{EnterLetter, ControlLetter};

int HeadingIndex(const Heading& heading)
{
    return static_cast<int>(heading.StepY + 1.0F) * 3 + static_cast<int>(heading.StepX + 1.0F);
}

Heading HeadingOf(int index)
{
    return Heading{static_cast<float>(index / 3 - 1), static_cast<float>(index % 3 - 1)};
}

class PositionSpace {
public:
    explicit PositionSpace(int size) : size_(size) {}

    std::size_t Count() const { return static_cast<std::size_t>(size_) * size_ * HeadingCount; }

    // 32 bits hold every position of the largest board a level file gives.
    std::uint32_t Of(const GameState& state) const
    {
        const auto cell = static_cast<std::uint32_t>((state.PlayerY - 1) * size_ + (state.PlayerX - 1));
        return cell * HeadingCount + static_cast<std::uint32_t>(HeadingIndex(state.Heading));
    }

    void Place(std::uint32_t position, GameState& state) const
    {
        const std::uint32_t cell = position / HeadingCount;
        state.PlayerX = static_cast<std::int16_t>(cell % size_ + 1);
        state.PlayerY = static_cast<std::int16_t>(cell / size_ + 1);
        state.Heading = HeadingOf(static_cast<int>(position % HeadingCount));
    }

private:
    int size_;
};

constexpr std::int32_t Unseen = -1;
constexpr std::int32_t NoStep = -1;     // refused, or back to the same position
constexpr std::int32_t Completed = -2;  // the press ends on the goal

// One position found by the search, in the order the search found it.
struct Found {
    std::uint32_t Position = 0;
    std::int32_t Parent = Unseen;  // index into the found list
    char Letter = 0;               // the press that led here from the parent
    std::array<std::int32_t, Letters.size()> Next{NoStep, NoStep};
};

std::string KeysTo(const std::vector<Found>& found, std::int32_t index)
{
    std::string keys;
    for (; found[index].Parent != Unseen; index = found[index].Parent) {
        keys.push_back(found[index].Letter);
    }
    std::reverse(keys.begin(), keys.end());
    return keys;
}

// How many found positions cannot lead to the goal: walk the presses
// backwards from every position that has a press onto the goal.
std::size_t CountTraps(const std::vector<Found>& found)
{
    const std::size_t count = found.size();
    std::vector<std::int32_t> start(count + 1, 0);
    for (const Found& f : found) {
        for (std::int32_t next : f.Next) {
            if (next >= 0) {
                ++start[static_cast<std::size_t>(next) + 1];
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        start[i + 1] += start[i];
    }
    std::vector<std::int32_t> from(static_cast<std::size_t>(start[count]));
    std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
    std::vector<std::int32_t> queue;
    std::vector<bool> leads(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::int32_t next : found[i].Next) {
            if (next >= 0) {
                from[static_cast<std::size_t>(fill[static_cast<std::size_t>(next)]++)] =
                    static_cast<std::int32_t>(i);
            } else if (next == Completed && !leads[i]) {
                leads[i] = true;
                queue.push_back(static_cast<std::int32_t>(i));
            }
        }
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const auto to = static_cast<std::size_t>(queue[head]);
        for (std::int32_t k = start[to]; k < start[to + 1]; ++k) {
            const auto previous = static_cast<std::size_t>(from[static_cast<std::size_t>(k)]);
            if (!leads[previous]) {
                leads[previous] = true;
                queue.push_back(static_cast<std::int32_t>(previous));
            }
        }
    }
    return count - queue.size();
}

}  // namespace

std::int16_t KeyCode(char letter)
{
    return letter == EnterLetter ? KeyEnter : KeyControl;
}

GameState StartState(const Level& level, Heading incoming)
{
    GameState state;
    state.Heading = incoming;
    PlaceLevel(state, level);
    return state;
}

namespace {

// Every position reachable from the start, with the presses between them;
// `keys` becomes a shortest way to the goal if there is one.
std::vector<Found> Search(const Level& level, Heading incoming, std::optional<std::string>& keys)
{
    GameState state = StartState(level, incoming);

    const PositionSpace space(level.Cells.Size());
    std::vector<std::int32_t> seen(space.Count(), Unseen);
    std::vector<Found> found;
    found.push_back(Found{space.Of(state)});
    seen[found.front().Position] = 0;

    // Breadth first: positions are taken in the order of their distance, so
    // the first press that completes the level ends a shortest way.
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (std::size_t k = 0; k < Letters.size(); ++k) {
            space.Place(found[i].Position, state);
            if (TurnOrMove(state, KeyCode(Letters[k])) == KeyResult::Refused) {
                continue;
            }
            if (OnGoal(state)) {
                found[i].Next[k] = Completed;
                if (!keys) {
                    keys = KeysTo(found, static_cast<std::int32_t>(i)) + Letters[k];
                }
                continue;
            }
            const std::uint32_t position = space.Of(state);
            if (position == found[i].Position) {
                continue;
            }
            if (seen[position] == Unseen) {
                seen[position] = static_cast<std::int32_t>(found.size());
                found.push_back(Found{position, static_cast<std::int32_t>(i), Letters[k]});
            }
            found[i].Next[k] = seen[position];
        }
    }
    return found;
}

}  // namespace

Solution Solve(const Level& level, Heading incoming)
{
    Solution solution;
    const std::vector<Found> found = Search(level, incoming, solution.Keys);
    solution.Reachable = found.size();
    solution.Traps = CountTraps(found);
    return solution;
}

}  // namespace vrangsti::levels
