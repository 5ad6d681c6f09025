// Reading a level file: three numbers (board size, start column, start row)
// and one line of digits, the board row by row from the top.
#pragma once

#include "GameState.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace vrangsti {

// The largest board a level file may give. It bounds what a load reads and
// holds (at most 4,000,000 digits); the window side may refuse smaller
// boards that no screen can show.
inline constexpr int MaxBoardSize = 2000;

// No number of the game needs more characters than this, the blanks around
// it included.
inline constexpr std::size_t MaxFieldLength = 64;

// The longest level file: a byte order mark, the three numbers at their
// longest, each with a CR LF, and the largest board with its own. A longer
// file is refused before a byte of it is read.
inline constexpr std::size_t MaxLevelFileLength =
    3 + 3 * (MaxFieldLength + 2) + std::size_t{MaxBoardSize} * MaxBoardSize + 2;

struct Level {
    double BoardSize = 0.0;
    std::int16_t StartColumn = 0;
    std::int16_t StartRow = 0;
    CellGrid Cells;
};

enum class LevelProblem {
    Missing,          // no file of that name
    NotRegularFile,   // a directory, a pipe, a device
    Unreadable,       // the file cannot be opened or read
    FileTooLong,      // longer than any level can be
    EndsBeforeField,  // the file ends before one of the three numbers
    EmptyField,
    FieldTooLong,
    NotANumber,
    BoardSizeBelowOne,
    BoardSizeNotWhole,
    BoardSizeTooLarge,
    EndsBeforeBoard,  // the file ends right after the third number
    BoardTooShort,    // the line ends before n x n digits
    NotADigit,
    StartDoesNotFit,  // outside the range of a 16-bit whole number
    StartOutsideBoard,
};

struct LevelError {
    LevelProblem Problem = LevelProblem::Missing;
    int Line = 0;         // 1-based; 0 where no place in the file applies
    int Column = 0;       // 1-based byte column within the line
    std::string Message;  // for level authors, without the place
};

using LevelResult = std::variant<Level, LevelError>;

// "<directory>/Level<N>.dat": N in plain decimal, nothing else added.
std::filesystem::path LevelPath(const std::filesystem::path& directory, std::int16_t number);

// The whole text of a level file.
LevelResult ReadLevel(std::string_view text);
// Only a regular file is read, and only when it is no longer than
// MaxLevelFileLength.
LevelResult ReadLevelFile(const std::filesystem::path& path);

// Puts a level that was read into the state: its board, the player on the
// start cell, and the heading of the start cell's arrow; a start without an
// arrow keeps the heading the state holds.
void PlaceLevel(GameState& state, Level level);

// "line 4, column 7: 'x' is not a digit", or the message alone.
std::string Describe(const LevelError& error);

}  // namespace vrangsti
