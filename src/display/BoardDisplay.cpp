#include "BoardDisplay.h"

#include "game/Rounding.h"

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

void SizeBoard(GameState& state, BoardSurface& surface)
{
    const float tileWidth = static_cast<float>(TilePixelWidth) * surface.TwipsPerPixelX();
    const std::optional<std::int16_t> rounded = ToInt16(tileWidth);
    if (!rounded || *rounded < 1) {
        throw std::runtime_error("the screen gives no usable tile width");
    }
    state.TileWidth = *rounded;

    // Products in the type of BoardSize, so no 16-bit limit applies.
    surface.SetBoardViewWidth(static_cast<float>(state.BoardSize * state.TileWidth + ViewOverBoard));
    const float tileHeight = surface.TileStripHeight();
    surface.SetBoardViewHeight(static_cast<float>(state.BoardSize * tileHeight + ViewOverBoard));

    // The window follows the view as the view reports itself.
    surface.SetMainWindowWidth(surface.BoardViewWidth() + WindowWidthOverView);
    surface.SetMainWindowHeight(surface.BoardViewHeight() + WindowHeightOverView);
}

void Tegn(const GameState& state, BoardSurface& surface)
{
    surface.Clear();
    surface.SetFillSolid(Red);

    const float tileWidth = state.TileWidth;
    const float tileHeight = surface.TileStripHeight();
    // Column by column from the left, each from the top down, and the marker
    // right after the tile of its own cell: the tile of the cell below then
    // covers what the marker sets on that cell's top row.
    for (int i = 1; i <= state.BoardSize; ++i) {
        for (int j = 1; j <= state.BoardSize; ++j) {
            const std::int16_t v = state.Cells(i, j);
            if (v != GoalCell) {
                const TwipsRect source{static_cast<float>((v - 1) * state.TileWidth), 0.0F, tileWidth,
                                       tileHeight};
                const TwipsRect destination{static_cast<float>((i - 1) * tileWidth),
                                            static_cast<float>((j - 1) * tileHeight), tileWidth,
                                            tileHeight};
                surface.CopyTile(destination, source);
            }
            if (i == state.PlayerX && j == state.PlayerY) {
                const float centreX = static_cast<float>((i - 1) * tileWidth + tileWidth / 2.0F);
                const float centreY = static_cast<float>((j - 1) * tileHeight + (tileHeight - MarkerRadius));
                surface.Circle(centreX, centreY, MarkerRadius, Black);
            }
        }
    }
}

}  // namespace vrangsti
