// The fewest key presses from a level's start to its goal, found by trying
// every press with the game's own move rule.
#pragma once

#include "game/GameState.h"
#include "game/LevelFile.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vrangsti::levels {

// Key letters of a solution: E is Enter, C is Ctrl. Every other key changes
// nothing but the redraw, so a shortest way never needs one.
inline constexpr char EnterLetter = 'E';
inline constexpr char ControlLetter = 'C';

struct Solution {
    // The presses in order; nothing when no way leads to the goal.
    std::optional<std::string> Keys;
    // Positions (cell and heading) the player can stand in on this level,
    // the start included.
    std::size_t Reachable = 0;
    // Of those, the ones from which no presses lead to the goal any more.
    std::size_t Traps = 0;
};

// The state as a load leaves it: the player on the start cell with the
// start arrow's heading or, on any other cell, the heading brought along.
GameState StartState(const Level& level, Heading incoming = {});

// `incoming` is the heading the player brings from the level before; it
// matters only when the start cell holds no arrow.
Solution Solve(const Level& level, Heading incoming = {});

// The key code of a solution letter, for replaying it through the game.
std::int16_t KeyCode(char letter);

}  // namespace vrangsti::levels
