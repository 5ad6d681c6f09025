// Broken level files, each with what the reader says of it. The reader's
// tests, the level tool's, the game's and the fuzzer's seeds all take their
// broken files from here, so that a message is changed in one place.
#pragma once

#include "game/LevelFile.h"

#include <string>
#include <vector>

namespace vrangsti::testing {

struct BadLevel {
    std::string Name;  // a test row's name, and the fuzz seed's after "bad-"
    std::string Text;  // the whole file
    LevelProblem Problem;
    std::string Described;  // Describe() of the fault, as the level tool prints it
};

// All of them, in a fixed order.
const std::vector<BadLevel>& BadLevels();

// The first of each problem, for the runs that start the real game.
std::vector<BadLevel> OneBadLevelPerProblem();

}  // namespace vrangsti::testing
