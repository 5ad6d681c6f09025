#include "Game.h"

#include "display/BoardDisplay.h"
#include "game/BoardRoom.h"
#include "game/LevelFile.h"
#include "game/Moves.h"

#include <exception>
#include <limits>

namespace vrangsti {

void Game::NewGame()
{
    state_.CurrentLevel = 1;
    LoadLevel(1);
}

void Game::RestartLevel()
{
    LoadLevel(state_.CurrentLevel);
}

void Game::HandleKey(std::int16_t keyCode)
{
    if (TurnOrMove(state_, keyCode) == KeyResult::Refused) {
        return;  // no move, no redraw, no goal step
    }
    Tegn(state_, sizing_, board_);
    if (OnGoal(state_)) {
        // There is no level after 32767: the number must not wrap.
        if (state_.CurrentLevel == std::numeric_limits<std::int16_t>::max()) {
            EndGame();
            return;
        }
        ++state_.CurrentLevel;
        LoadLevel(state_.CurrentLevel);
    }
}

void Game::LoadLevel(std::int16_t number)
{
    bool loaded = false;
    try {
        LevelResult result = ReadLevel(desktop_.Levels(), number);
        if (Level* level = std::get_if<Level>(&result)) {
            PlaceLevel(state_, std::move(*level));
            SizeBoard(state_, sizing_);
            Tegn(state_, sizing_, board_);
            loaded = true;
        }
    } catch (const std::exception&) {
        // Sizing or drawing failed (the window side refuses a board it
        // cannot show, or memory ran out): the same end as a missing file.
    }
    if (!loaded) {
        EndGame();
    }
}

void Game::PrepareNextLevel()
{
    if (state_.CurrentLevel == std::numeric_limits<std::int16_t>::max()) {
        return;
    }
    try {
        CurrentBoardRoom().Prepare(MostCellBytes(
            desktop_.Levels(), LevelFileName(static_cast<std::int16_t>(state_.CurrentLevel + 1))));
    } catch (const std::exception&) {
        // No room for the file's name: the load makes its own room, as it
        // would have.
    }
}

void Game::EndGame()
{
    desktop_.ShowMessage(CompletionText, CompletionTitle);
    desktop_.EndProgram();
}

}  // namespace vrangsti
