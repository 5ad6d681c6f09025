// The tile strip as the board copies from it: the picture's eight arrow
// tiles, and a blank ninth tile after them.
#pragma once

#include <cstdint>
#include <vector>

namespace vrangsti {

// Whole pixels row by row, one 32-bit value each, in whatever byte order
// the side that made them uses.
struct PixelPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

// The strip with the blank tile that a cell of value 9 copies from beyond
// the picture's right edge: the frame and the field of tile 1 without its
// arrow, in the strip's own two colours (its top left pixel and the one
// inside it). A picture too small to have a field is given back as it is.
PixelPicture WithBlankTile(PixelPicture strip);

}  // namespace vrangsti
