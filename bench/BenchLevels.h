// Level files for the benchmarks: large boards that mix every cell value,
// written into a temporary folder the way the game finds them.
#pragma once

#include <string>

namespace vrangsti::bench {

// A level of n x n cells holding all eight arrows, goal cells and 9s. The
// start row holds arrows only, and the start cell points right, so that
// Ctrl walks the player from the start to the right edge without meeting a
// goal.
std::string MixedLevel(int n, int startColumn, int startRow);

}  // namespace vrangsti::bench
