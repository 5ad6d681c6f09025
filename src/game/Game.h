// The operations of the game on its one GameState: loading a level, the
// keys, a new game and a restart.
#pragma once

#include "GameState.h"
#include "Moves.h"
#include "WindowSide.h"

#include <cstdint>

namespace vrangsti {

inline constexpr const char* CompletionText = "Gratulerer, du har klart spillet";
inline constexpr const char* CompletionTitle = "Gratulerer";

class Game {
public:
    explicit Game(WindowSide& window) : window_(window) {}

    void NewGame();
    void RestartLevel();
    void HandleKey(std::int16_t keyCode);
    // Loads level `number` into the state, or ends the game through the
    // completion message when anything about it fails.
    void LoadLevel(std::int16_t number);

    const GameState& State() const { return state_; }

private:
    void EndGame();

    WindowSide& window_;
    GameState state_;
};

}  // namespace vrangsti
