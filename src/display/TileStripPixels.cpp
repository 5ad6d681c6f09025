/*
 * Widens a tile strip by one tile, copying it row by row because the longer rows shift the pixels'
 * indices, and draws a framed empty tile in the added columns.
 */
#include "TileStripPixels.h"

#include "BoardPixels.h"

#include <algorithm>
#include <cstddef>

namespace vrangsti {

PixelPicture WithBlankTile(PixelPicture strip)
{
    // The two colour samples and the row copies rely on this: at 2 x 2 the field is index 3, the
    // last pixel.
    if (strip.Width < 2 || strip.Height < 2 ||
        strip.Pixels.size() !=
            static_cast<std::size_t>(strip.Width) * static_cast<std::size_t>(strip.Height)) {
        return strip;
    }
    const std::uint32_t frame = strip.Pixels[0];
    const std::uint32_t field = strip.Pixels[static_cast<std::size_t>(strip.Width) + 1];
    PixelPicture filled{strip.Width + TilePixelWidth, strip.Height, {}};
    filled.Pixels.resize(static_cast<std::size_t>(filled.Width) * static_cast<std::size_t>(filled.Height));
    for (int y = 0; y < strip.Height; ++y) {
        const auto from = strip.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * strip.Width;
        const auto row = filled.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * filled.Width;
        std::copy(from, from + strip.Width, row);
        const bool edge = y == 0 || y == strip.Height - 1;
        for (int x = 0; x < TilePixelWidth; ++x) {
            // Here x counts from the new tile's own left edge.
            row[strip.Width + x] = edge || x == 0 || x == TilePixelWidth - 1 ? frame : field;
        }
    }
    return filled;
}

}  // namespace vrangsti
