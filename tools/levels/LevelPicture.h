// A level as the game draws it at 96 dots per inch, written as a PNG file:
// the board's own picture, drawn by the game's drawing, with the player on
// the start cell.
#pragma once

#include "game/LevelFile.h"

#include <filesystem>
#include <string>

namespace vrangsti::levels {

struct PictureResult {
    enum class Outcome { Written, CannotDraw, CannotWrite };
    Outcome What = Outcome::Written;
    std::string Reason;  // why not, where it was not written
};

PictureResult WritePicture(const Level& level, const std::filesystem::path& file);

}  // namespace vrangsti::levels
