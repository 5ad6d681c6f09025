// What the game asks of the desktop besides the board: the modal message,
// the end of the program and the level files.
#pragma once

#include "game/LevelFile.h"

#include <string_view>

namespace vrangsti {

class Desktop {
public:
    virtual ~Desktop() = default;

    // A modal message with the information icon and one OK button; returns
    // when the player has closed it.
    virtual void ShowMessage(std::string_view text, std::string_view title) = 0;
    // Ends the program at once. A recording desktop only notes it and
    // returns, so the game makes every call of it its last step.
    virtual void EndProgram() = 0;
    // Where the levels are read from: on a desktop the folder that holds
    // the program's executable, unless the player named another when
    // starting the game.
    virtual const LevelFiles& Levels() const = 0;
};

}  // namespace vrangsti
