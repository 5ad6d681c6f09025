#include "BoardDisplay.h"

#include <stdexcept>

namespace vrangsti {

namespace {

// Margins that the main window's outer size adds to the board view's size.
constexpr float WindowWidthOverView = 340.0F;
constexpr float WindowHeightOverView = 920.0F;
// The view is a little larger than the board, so that its one-pixel frame
// never covers a cell.
constexpr double ViewOverBoard = 35.0;

}  // namespace

void SizeBoard(GameState& state, BoardSizing& sizing)
{
    const std::optional<std::int16_t> tileWidth = TileWidthTwips(sizing.Scale());
    if (!tileWidth) {
        throw std::runtime_error("the screen gives no usable tile width");
    }
    state.TileWidth = *tileWidth;

    // Products in the type of BoardSize, so no 16-bit limit applies.
    sizing.SetBoardViewWidth(static_cast<float>(state.BoardSize * state.TileWidth + ViewOverBoard));
    const float tileHeight = sizing.TileStripHeight();
    sizing.SetBoardViewHeight(static_cast<float>(state.BoardSize * tileHeight + ViewOverBoard));

    // The window follows the view as the view reports itself.
    sizing.SetMainWindowWidth(sizing.BoardViewWidth() + WindowWidthOverView);
    sizing.SetMainWindowHeight(sizing.BoardViewHeight() + WindowHeightOverView);
}

BoardPicture::BoardPicture(const GameState& state, float tileHeight)
    : state_(state),
      size_(static_cast<int>(state.BoardSize)),
      tileWidth_(state.TileWidth),
      tileHeight_(tileHeight)
{
}

bool BoardPicture::HasMarker() const
{
    return MarkerColumn() >= 1 && MarkerColumn() <= size_ && MarkerRow() >= 1 && MarkerRow() <= size_;
}

MarkerCircle BoardPicture::Marker() const
{
    // Centred across the cell, its lowest point on the cell's bottom edge;
    // the half of the tile width is not rounded.
    const int i = MarkerColumn();
    const int j = MarkerRow();
    return {static_cast<float>((i - 1) * tileWidth_ + tileWidth_ / 2.0F),
            static_cast<float>((j - 1) * tileHeight_ + (tileHeight_ - MarkerRadius)), MarkerRadius, Black};
}

void StepByStepSurface::DrawBoard(const BoardPicture& picture)
{
    Clear();
    SetFillSolid(picture.Fill());
    // Column by column from the left, each from the top down, and the marker
    // right after the tile of its own cell: the tile of the cell below then
    // covers what the marker sets on that cell's top row.
    for (int i = 1; i <= picture.Size(); ++i) {
        for (int j = 1; j <= picture.Size(); ++j) {
            if (picture.HasTile(i, j)) {
                CopyTile(picture.Destination(i, j), picture.Source(i, j));
            }
            if (i == picture.MarkerColumn() && j == picture.MarkerRow()) {
                const MarkerCircle marker = picture.Marker();
                Circle(marker.CentreX, marker.CentreY, marker.Radius, marker.Outline);
            }
        }
    }
}

void Tegn(const GameState& state, const BoardSizing& sizing, BoardSurface& surface)
{
    // The tile height is read from the strip's holder at each drawing.
    surface.DrawBoard(BoardPicture(state, sizing.TileStripHeight()));
}

}  // namespace vrangsti
