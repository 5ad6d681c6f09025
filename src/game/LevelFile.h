// Reading a level file: three numbers (board size, start column, start row)
// and one line of digits, the board row by row from the top.
#pragma once

#include "ByteSource.h"
#include "GameState.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace vrangsti {

// The largest board a level file may give. It bounds what a load reads and
// holds (at most 4,000,000 digits); the window side may refuse smaller
// boards that no screen can show.
inline constexpr int MaxBoardSize = 2000;

// No number of the game needs more characters than this; a longer field is
// refused without being read to its end.
inline constexpr std::size_t MaxFieldLength = 64;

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

// Reads no more of the source than the board needs.
LevelResult ReadLevel(ByteSource& source);
LevelResult ReadLevelFile(const std::filesystem::path& path);

// Puts a level that was read into the state: its board, the player on the
// start cell, and the heading of the start cell's arrow; a start without an
// arrow keeps the heading the state holds.
void PlaceLevel(GameState& state, Level level);

// "line 4, column 7: 'x' is not a digit", or the message alone.
std::string Describe(const LevelError& error);

}  // namespace vrangsti
