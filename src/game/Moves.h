// The rules of one key press on the state alone, without drawing or
// loading: what the game runs, and what the level tool's solver runs.
#pragma once

#include "GameState.h"

#include <cstdint>

namespace vrangsti {

// Key codes in the numbering of the Windows virtual keys.
inline constexpr std::int16_t KeyEnter = 13;
inline constexpr std::int16_t KeyControl = 17;

enum class KeyResult {
    Refused,  // a step off the board: the press has no effect at all
    Taken,    // turned, moved, or any other key
};

// Enter takes the heading of the arrow under the player; Ctrl steps one
// cell along the heading unless that leaves the board; any other key
// changes nothing.
KeyResult TurnOrMove(GameState& state, std::int16_t keyCode);

inline bool OnGoal(const GameState& state)
{
    return state.Cells(state.PlayerX, state.PlayerY) == GoalCell;
}

}  // namespace vrangsti
