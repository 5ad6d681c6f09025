// The one record of the game: level number, board, player and heading.
#pragma once

#include "BoardRoom.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace vrangsti {

// Cell values of the board: 0 is the goal, 1 to 8 the arrows in the order of
// the tile strip, 9 a cell that is neither.
inline constexpr std::int16_t GoalCell = 0;
inline constexpr std::int16_t NeitherCell = 9;

// The step that the next press of Ctrl makes; each member is -1, 0 or +1.
struct Heading {
    float StepY = 0.0F;  // -1 up, +1 down
    float StepX = 0.0F;  // -1 left, +1 right
};

// The square board. Cells(column, row) with both counted from 1, column 1 at
// the left, row 1 at the top. Held row by row, the order of the level file.
class CellGrid {
public:
    CellGrid() = default;
    explicit CellGrid(int size) : CellGrid(size, Unfilled{}) { std::fill_n(Data(), Count(size), 0); }
    // A board whose every cell the caller sets before it is read, so that a
    // board read from a file is written only once: the room is taken as it
    // comes, not zeroed.
    struct Unfilled {};
    CellGrid(int size, Unfilled /*tag*/) : size_(size), values_(NewCells(Count(size))) {}
    CellGrid(const CellGrid& other) : CellGrid(other.size_, Unfilled{})
    {
        std::copy_n(other.Data(), Count(size_), Data());
    }
    CellGrid& operator=(const CellGrid& other)
    {
        if (this != &other) {
            *this = CellGrid(other);
        }
        return *this;
    }
    // A board moved away leaves no board behind.
    CellGrid(CellGrid&& other) noexcept
        : size_(std::exchange(other.size_, 0)), values_(std::move(other.values_))
    {
    }
    CellGrid& operator=(CellGrid&& other) noexcept
    {
        size_ = std::exchange(other.size_, 0);
        values_ = std::move(other.values_);
        return *this;
    }
    ~CellGrid() = default;

    int Size() const { return size_; }

    std::int16_t operator()(int column, int row) const { return values_[Index(column, row)]; }
    std::int16_t& operator()(int column, int row) { return values_[Index(column, row)]; }

    // Row by row from the top, each row from the left: the order of the file.
    std::int16_t* Data() { return values_.get(); }
    const std::int16_t* Data() const { return values_.get(); }
    // The same cells, for a holder that keeps them as long as it needs
    // them: the board view keeps the board it drew so, where a copy would
    // take as much new memory again at every load, which the system hands
    // out page by page. A board is not written once the game plays it (a
    // load brings a new one), so what the holder sees never changes.
    std::shared_ptr<const std::int16_t[]> Shared() const { return values_; }

private:
    // The cells are taken from the board room, which keeps a large board's
    // room for the next load once it is given back.
    static std::shared_ptr<std::int16_t[]> NewCells(std::size_t count)
    {
        BoardRoom& room = CurrentBoardRoom();
        const std::size_t bytes = count * sizeof(std::int16_t);
        auto* cells = static_cast<std::int16_t*>(room.Take(bytes));
        return {cells, [&room, bytes](std::int16_t* at) { room.GiveBack(at, bytes); }};
    }
    static std::size_t Count(int size)
    {
        return static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    }
    std::size_t Index(int column, int row) const
    {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(size_) +
               static_cast<std::size_t>(column - 1);
    }

    int size_ = 0;
    std::shared_ptr<std::int16_t[]> values_;
};

struct GameState {
    std::int16_t CurrentLevel = 0;
    double BoardSize = 0.0;  // held as the level file gives it
    vrangsti::Heading Heading;
    std::int16_t PlayerX = 0;
    std::int16_t PlayerY = 0;
    std::int16_t TileWidth = 0;  // twips
    CellGrid Cells;
};

}  // namespace vrangsti
