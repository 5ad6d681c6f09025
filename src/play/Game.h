// The operations of the game on its one GameState: loading a level, the
// keys, a new game and a restart.
#pragma once

#include "Desktop.h"
#include "display/BoardSizing.h"
#include "display/BoardSurface.h"
#include "game/GameState.h"
#include "game/Moves.h"  // the key codes that HandleKey takes

#include <cstdint>

namespace vrangsti {

inline constexpr const char* CompletionText = "Gratulerer, du har klart spillet";
inline constexpr const char* CompletionTitle = "Gratulerer";

class Game {
public:
    // The board is drawn on `board` and sized through `sizing`; the
    // messages, the end and the folder of the levels come from `desktop`.
    Game(BoardSurface& board, BoardSizing& sizing, Desktop& desktop)
        : board_(board), sizing_(sizing), desktop_(desktop)
    {
    }

    void NewGame();
    void RestartLevel();
    void HandleKey(std::int16_t keyCode);
    // Loads level `number` into the state, or ends the game through the
    // completion message when anything about it fails.
    void LoadLevel(std::int16_t number);
    // Makes the board room ready for the level after this one, for as many
    // cells as its file can hold now, so that its load writes its cells
    // into pages the system has found already. For a moment when the player
    // waits; what a load reads and shows does not depend on it.
    void PrepareNextLevel();

    const GameState& State() const { return state_; }

private:
    void EndGame();

    BoardSurface& board_;
    BoardSizing& sizing_;
    Desktop& desktop_;
    GameState state_;
};

}  // namespace vrangsti
