// The tile strip's pixels, tile by tile, as the game's pictures are drawn:
// eight 43 x 41 tiles, a one-pixel near-black frame, a green field and the
// near-black arrow.
#pragma once

namespace vrangsti::pictures {

inline constexpr int TileWidth = 43;
inline constexpr int TileHeight = 41;
inline constexpr int TileCount = 8;
inline constexpr unsigned char NearBlack[3] = {4, 2, 4};  // colour table entry 0
inline constexpr unsigned char Green[3] = {4, 254, 4};    // colour table entry 1

// True where tile `tile` (1 to 8) is near-black at (x, y) within the tile.
inline bool TileInk(int tile, int x, int y)
{
    if (x == 0 || x == TileWidth - 1 || y == 0 || y == TileHeight - 1) {
        return true;  // the frame
    }
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    switch (tile) {
        case 1:  // right
            return (in(y, 18, 20) && in(x, 8, 32)) || (y == 19 && x == 33) ||
                   (in(y, 8, 17) && in(x, y + 11, y + 14)) || (in(y, 21, 30) && in(x, 49 - y, 52 - y));
        case 2:  // up
            return (in(y, 6, 11) && in(x, 27 - y, y + 15)) || (in(x, 20, 22) && in(y, 12, 31)) ||
                   (in(y, 12, 20) && in(x, 10, 32) && (in(x, 27 - y, 30 - y) || in(x, y + 12, y + 15)));
        case 3:  // down
            return (in(x, 19, 21) && in(y, 8, 27)) ||
                   (in(y, 19, 27) && in(x, 9, 31) && (in(x, y - 13, y - 10) || in(x, 50 - y, 53 - y))) ||
                   (in(y, 28, 33) && in(x, y - 13, 53 - y));
        case 4:  // left
            return (in(y, 20, 22) && in(x, 9, 33)) || (y == 21 && x == 8) ||
                   (in(y, 10, 19) && in(x, 29 - y, 32 - y)) || (in(y, 23, 32) && in(x, y - 13, y - 10));
        case 5:  // up and left
            return (y == 12 && in(x, 13, 29)) || (y == 13 && in(x, 13, 30)) || (y == 14 && in(x, 13, 32)) ||
                   (in(x, 13, 15) && in(y, 12, 28)) || (y == 29 && in(x, 14, 15)) || (y == 30 && x == 15) ||
                   (in(y, 15, 29) && in(x, y - 1, y + 2)) || (y == 30 && in(x, 29, 31)) ||
                   (y == 31 && x == 30);
        case 6:  // up and right
            return (y == 12 && in(x, 14, 30)) || (y == 13 && in(x, 13, 30)) || (y == 14 && in(x, 11, 30)) ||
                   (in(x, 28, 30) && in(y, 12, 28)) || (y == 29 && in(x, 28, 29)) || (y == 30 && x == 28) ||
                   (in(y, 15, 29) && in(x, 41 - y, 44 - y)) || (y == 30 && in(x, 12, 14)) ||
                   (y == 31 && x == 13);
        case 7:  // down and left
            return (y == 12 && x == 14) || (y == 13 && in(x, 13, 14)) || (in(y, 14, 30) && in(x, 12, 14)) ||
                   (y == 28 && in(x, 12, 30)) || (y == 29 && in(x, 12, 29)) || (y == 30 && in(x, 12, 28)) ||
                   (y == 12 && in(x, 29, 30)) || (in(y, 13, 27) && in(x, 41 - y, 44 - y));
        case 8:  // down and right
            return (y == 11 && x == 28) || (y == 12 && in(x, 28, 29)) || (in(y, 13, 29) && in(x, 28, 30)) ||
                   (y == 27 && in(x, 12, 30)) || (y == 28 && in(x, 13, 30)) || (y == 29 && in(x, 14, 30)) ||
                   (y == 11 && in(x, 12, 13)) || (in(y, 12, 26) && in(x, y - 1, y + 2));
        default:
            return false;
    }
}

}  // namespace vrangsti::pictures
