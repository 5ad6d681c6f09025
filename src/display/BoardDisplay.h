// Fitting the board view and the main window to the board, and drawing it.
#pragma once

#include "BoardPixels.h"
#include "BoardSizing.h"
#include "BoardSurface.h"
#include "game/GameState.h"

#include <memory>

namespace vrangsti {

inline constexpr float MarkerRadius = 120.0F;  // twips

// A circle in twips: the player marker.
struct MarkerCircle {
    float CentreX = 0;
    float CentreY = 0;
    float Radius = 0;
    Rgb Outline;
};

// What one Tegn draws, cell by cell: the view cleared, the fill set, every
// arrow cell's tile copied, column by column from the left and each column
// from the top down, and the marker right after the tile of its own cell.
// The geometry of every step is worked out here and nowhere else.
class BoardPicture {
public:
    BoardPicture(const GameState& state, float tileHeight);

    int Size() const { return size_; }  // columns and rows
    float TileWidth() const { return tileWidth_; }
    float TileHeight() const { return tileHeight_; }
    Rgb Fill() const { return Red; }

    // Destination and source corners of the copies, in twips.
    float ColumnLeft(int column) const { return static_cast<float>((column - 1) * tileWidth_); }
    float RowTop(int row) const { return static_cast<float>((row - 1) * tileHeight_); }
    float SourceLeft(std::int16_t value) const
    {
        // Formed as a whole number, as the tile width is one.
        return static_cast<float>((value - 1) * state_.TileWidth);
    }
    float SourceTop() const { return 0.0F; }

    // A goal cell gets no tile.
    std::int16_t Value(int column, int row) const { return state_.Cells(column, row); }
    bool HasTile(int column, int row) const { return Value(column, row) != GoalCell; }
    // The values of every cell, row by row from the top, each row from
    // column 1 on: the game's own board, which a surface may keep.
    std::shared_ptr<const std::int16_t[]> Values() const { return state_.Cells.Shared(); }
    TwipsRect Destination(int column, int row) const
    {
        return {ColumnLeft(column), RowTop(row), tileWidth_, tileHeight_};
    }
    TwipsRect Source(int column, int row) const
    {
        return {SourceLeft(Value(column, row)), SourceTop(), tileWidth_, tileHeight_};
    }

    // The marker is drawn only when the player stands on the board.
    bool HasMarker() const;
    int MarkerColumn() const { return state_.PlayerX; }
    int MarkerRow() const { return state_.PlayerY; }
    MarkerCircle Marker() const;
    // Cells whose tile is copied after the marker, and so covers it.
    bool DrawnAfterMarker(int column, int row) const
    {
        return column > MarkerColumn() || (column == MarkerColumn() && row > MarkerRow());
    }

private:
    const GameState& state_;
    int size_;
    float tileWidth_;
    float tileHeight_;
};

// Sets TileWidth and sizes the view and the window. Throws when the screen's
// metrics give a tile width that a 16-bit whole number cannot hold.
void SizeBoard(GameState& state, BoardSizing& sizing);

// The whole board with the player marker, drawn anew on `surface`; the tile
// height is read from the strip's holder through `sizing`.
void Tegn(const GameState& state, const BoardSizing& sizing, BoardSurface& surface);

}  // namespace vrangsti
