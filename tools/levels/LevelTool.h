// The level tool's commands as functions, so that the tests call the very
// code that `vrangsti-levels` runs.
#pragma once

#include "Solver.h"

#include "game/LevelFile.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace vrangsti::levels {

// Exit status of the tool.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;  // a file the game would end on, or no way to the goal
inline constexpr int ExitUsage = 2;
inline constexpr int ExitOutput = 3;  // the output could not be written

// "ok, 5 x 5, start column 1, row 3, heading 0,1 ↓", or why the game
// would end on the file, with its line and column where one applies.
std::string CheckText(const LevelResult& result);

// The board with the arrows drawn, the goal as ●, cells of 9 as ·, and the
// start cell in brackets.
std::string ShowText(const Level& level);

// "12 presses: CCECC...", or that no way leads to the goal; then the
// reachable positions and the traps.
std::string SolveText(const Solution& solution);

// One row of the level table: file, size, fewest presses, positions, traps.
std::string TableRow(const std::filesystem::path& file, const Level& level, const Solution& solution);
std::string TableHeader();

// The whole command line after the program name. Everything written to out
// is flushed before the status is returned; when that fails, the status is
// ExitOutput and err says why.
int RunLevelTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace vrangsti::levels
