// Reading a level file: three numbers (board size, start column, start row)
// and one line of digits, the board row by row from the top.
#pragma once

#include "GameState.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vrangsti {

// The largest board a level file may give. It bounds what a load reads and
// holds (at most 4,000,000 digits); the window side may refuse smaller
// boards that no screen can show.
inline constexpr int MaxBoardSize = 2000;

// No number of the game needs more characters than this, the blanks around
// it included.
inline constexpr std::size_t MaxFieldLength = 64;

// The most of a level file that any level uses: a byte order mark, the
// three numbers at their longest, each with a CR LF, and the largest board
// with its own line end. The reader looks at no byte past it, so whatever
// follows in a longer file is never read.
inline constexpr std::size_t MaxLevelTextLength =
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

// "Level<N>.dat": N in plain decimal, nothing else added.
std::string LevelFileName(std::int16_t number);
// "<directory>/Level<N>.dat".
std::filesystem::path LevelPath(const std::filesystem::path& directory, std::int16_t number);

// Allocates from the board room, as the board's cells are, and makes new elements without a value: room that
// a read then fills is not zeroed first (at the largest level that zeroing was a tenth of a load).
template <typename T>
struct UnfilledAllocator {
    using value_type = T;

    UnfilledAllocator() = default;
    template <typename U>
    UnfilledAllocator(const UnfilledAllocator<U>& other) noexcept : room(other.room)
    {
    }
    T* allocate(std::size_t count) { return static_cast<T*>(room->Take(count * sizeof(T))); }
    void deallocate(T* at, std::size_t count) noexcept { room->GiveBack(at, count * sizeof(T)); }
    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* at, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
    template <typename U>
    bool operator==(const UnfilledAllocator<U>& other) const noexcept
    {
        return room == other.room;
    }

    BoardRoom* room = &CurrentBoardRoom();
};

// The bytes of a level file as they were read.
using LevelBytes = std::vector<char, UnfilledAllocator<char>>;

// What takes a level file's bytes piece by piece, as they are read.
class LevelPieces {
public:
    virtual ~LevelPieces() = default;
    // How many bytes will come at most: the file's size at the open, as far
    // as the limit. Told once, before the first piece.
    virtual void Expect(std::size_t bytes) = 0;
    // The next bytes of the file, in order; false once no more are wanted.
    virtual bool Take(std::string_view piece) = 0;
};

// Where the level files come from: a folder on this system, or a folder of
// the web site the game was loaded from.
class LevelFiles {
public:
    virtual ~LevelFiles() = default;
    // The first `limit` bytes of the level file `name` (all of it when it is
    // shorter), or why it cannot be read: Missing, NotRegularFile or
    // Unreadable.
    virtual std::variant<LevelBytes, LevelError> Read(const std::string& name, std::size_t limit) const = 0;
    // The same bytes handed to `pieces` as they are read, as far as it
    // wants them, or why the file cannot be read. Here all at once, from
    // Read.
    virtual std::optional<LevelError> ReadPieces(const std::string& name, std::size_t limit,
                                                 LevelPieces& pieces) const;
    // How long the level file `name` is now, or nothing where it cannot be
    // read. Here from ReadPieces, asking for no piece.
    virtual std::optional<std::size_t> Length(const std::string& name) const;
};

// A level from the text of its file; nothing past MaxLevelTextLength is
// looked at.
LevelResult ReadLevel(std::string_view text);
// The level file `name` from `files`, of which only the bytes a level can
// use are read. A level that loads is read piece by piece straight into its
// cells, and no room is taken for the file's bytes; where it fails, the file
// is read whole once more to tell what is wrong, as the text would.
LevelResult ReadLevel(const LevelFiles& files, const std::string& name);
// Level `number` from `files`.
LevelResult ReadLevel(const LevelFiles& files, std::int16_t number);

// The most room the cells of the level file `name` can take, from the
// file's length now (two bytes a digit, no more than the largest board
// takes), or 0 where it cannot be read: what the board room can make ready
// ahead. A load reads the file anew and goes by what it holds then.
std::size_t MostCellBytes(const LevelFiles& files, const std::string& name);

// Puts a level that was read into the state: its board, the player on the
// start cell, and the heading of the start cell's arrow; a start without an
// arrow keeps the heading the state holds.
void PlaceLevel(GameState& state, Level level);

// `bytes` as any terminal can show them: printable ASCII as it stands, a
// backslash doubled, and every other byte (a control byte, DEL, a byte of
// 0x80 and up) as \xNN. The messages show the text of a file, and the
// level tool a file's name, only so.
std::string Plain(std::string_view bytes);

// "line 4, column 7: 'x' is not a digit", or the message alone.
std::string Describe(const LevelError& error);

}  // namespace vrangsti
