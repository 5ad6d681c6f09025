// Proposes a level for the shipped set: a seeded random board, changed one
// cell at a time, keeping each change that brings its shortest way to the
// goal no further from the wished number of presses, until it needs
// exactly that many.
//
//   vrangsti-propose-levels SIZE PRESSES SEED [NINES]
//
// SIZE is odd, so the goal lies exactly in the middle; NINES is the share
// of cells that hold 9, in percent (default 15). The level file goes to
// standard output, its figures and its board to standard error; the same
// arguments always give the same level. Which proposals become levels is
// chosen by hand.
#include "LevelTool.h"
#include "Solver.h"

#include "game/GameState.h"
#include "game/LevelFile.h"
#include "game/Moves.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

using namespace vrangsti;
using namespace vrangsti::levels;

// Gives up on a seed after this many changed cells.
constexpr int MostChanges = 200000;

struct Wish {
    int Size = 0;
    std::size_t Presses = 0;
    int NinesPercent = 15;
};

class Proposer {
public:
    Proposer(const Wish& wish, unsigned seed) : wish_(wish), random_(seed) {}

    Level Propose()
    {
        const int n = wish_.Size;
        Level level;
        level.BoardSize = n;
        level.Cells = CellGrid(n);
        for (int row = 1; row <= n; ++row) {
            for (int column = 1; column <= n; ++column) {
                level.Cells(column, row) = RandomCell();
            }
        }
        level.Cells(Middle(), Middle()) = GoalCell;
        MoveStart(level);
        return level;
    }

    // One random change: mostly a cell, sometimes the start.
    void Change(Level& level)
    {
        if (Chance(5)) {
            MoveStart(level);
            return;
        }
        const int column = Coordinate();
        const int row = Coordinate();
        if (column == Middle() && row == Middle()) {
            return;
        }
        const bool start = column == level.StartColumn && row == level.StartRow;
        level.Cells(column, row) = start ? RandomArrow() : RandomCell();
    }

private:
    int Middle() const { return (wish_.Size + 1) / 2; }
    int Coordinate() { return std::uniform_int_distribution<int>(1, wish_.Size)(random_); }
    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }
    std::int16_t RandomArrow()
    {
        return static_cast<std::int16_t>(std::uniform_int_distribution<int>(1, 8)(random_));
    }
    std::int16_t RandomCell() { return Chance(wish_.NinesPercent) ? NeitherCell : RandomArrow(); }

    // The start holds an arrow, so that no level depends on how the one
    // before it ended.
    void MoveStart(Level& level)
    {
        int column = Middle();
        int row = Middle();
        while (column == Middle() && row == Middle()) {
            column = Coordinate();
            row = Coordinate();
        }
        level.StartColumn = static_cast<std::int16_t>(column);
        level.StartRow = static_cast<std::int16_t>(row);
        level.Cells(column, row) = RandomArrow();
    }

    Wish wish_;
    std::mt19937 random_;
};

// The nearer the shortest way comes to the wished number of presses, the
// better; among equals, more traps.
long long Score(const Solution& solution, const Wish& wish)
{
    if (!solution.Keys) {
        return std::numeric_limits<long long>::min();
    }
    const auto presses = static_cast<long long>(solution.Keys->size());
    const auto wished = static_cast<long long>(wish.Presses);
    return -std::abs(presses - wished) * 1000000 + static_cast<long long>(solution.Traps);
}

bool Fits(const Solution& solution, const Wish& wish)
{
    return solution.Keys && solution.Keys->size() == wish.Presses;
}

// How many cells of 9 the shortest way rides over, found by replaying it.
int NinesPassed(const Level& level, const std::string& keys)
{
    GameState state = StartState(level);
    int nines = 0;
    for (const char letter : keys) {
        if (letter == ControlLetter && TurnOrMove(state, KeyControl) == KeyResult::Taken &&
            state.Cells(state.PlayerX, state.PlayerY) == NeitherCell) {
            ++nines;
        } else if (letter == EnterLetter) {
            TurnOrMove(state, KeyEnter);
        }
    }
    return nines;
}

std::string LevelText(const Level& level)
{
    const int n = level.Cells.Size();
    std::string text = std::to_string(n) + "," + std::to_string(level.StartColumn) + "," +
                       std::to_string(level.StartRow) + "\n";
    for (int row = 1; row <= n; ++row) {
        for (int column = 1; column <= n; ++column) {
            text += static_cast<char>('0' + level.Cells(column, row));
        }
    }
    return text + "\n";
}

std::optional<int> Whole(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 1000000) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::cerr << "Usage: vrangsti-propose-levels SIZE PRESSES SEED [NINES]\n";
        return ExitUsage;
    }
    const std::optional<int> size = Whole(argv[1]);
    const std::optional<int> presses = Whole(argv[2]);
    const std::optional<int> seed = Whole(argv[3]);
    const std::optional<int> nines = argc == 5 ? Whole(argv[4]) : std::optional<int>(15);
    if (!size || *size < 3 || *size % 2 == 0 || *size > 99 || !presses || !seed || !nines || *nines > 90) {
        std::cerr << "vrangsti-propose-levels: SIZE is odd, 3 to 99; PRESSES and SEED are whole "
                     "numbers; NINES is a percentage up to 90\n";
        return ExitUsage;
    }
    const Wish wish{*size, static_cast<std::size_t>(*presses), *nines};
    Proposer proposer(wish, static_cast<unsigned>(*seed));

    Level level = proposer.Propose();
    Solution solution = Solve(level);
    long long score = Score(solution, wish);
    for (int change = 0; change < MostChanges && !Fits(solution, wish); ++change) {
        Level changed = level;
        proposer.Change(changed);
        Solution tried = Solve(changed);
        const long long triedScore = Score(tried, wish);
        if (triedScore >= score) {
            level = std::move(changed);
            solution = std::move(tried);
            score = triedScore;
        }
    }
    if (!solution.Keys) {
        std::cerr << "no solvable board for this seed\n";
        return ExitFailed;
    }
    std::cerr << SolveText(solution) << "cells of 9 passed over: " << NinesPassed(level, *solution.Keys)
              << "\n"
              << ShowText(level);
    std::cout << LevelText(level);
    return Fits(solution, wish) ? ExitOk : ExitFailed;
}
