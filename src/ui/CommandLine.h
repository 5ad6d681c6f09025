// The game's own options, read before the display is opened, so that
// --help and --version answer, and a wrong command line is refused, where
// there is no display at all.
#pragma once

#include <filesystem>
#include <optional>

namespace vrangsti {

struct StartOptions {
    // The folder the levels are read from, absolute, with no separator at
    // its end; empty for the folder beside the program.
    std::filesystem::path LevelFolder;
    // Set when the program is to end at once with this status: the answer
    // to --help or --version, or the one line of what is wrong, has been
    // written.
    std::optional<int> ExitStatus;
};

// Qt's own options (-platform, -display, -style, ...) are let through: the
// application takes them from argv when it is made.
StartOptions ReadCommandLine(int argc, const char* const* argv);

}  // namespace vrangsti
