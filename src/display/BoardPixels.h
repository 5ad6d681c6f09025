// The board in pixels: the twips one pixel of the board is, and where each
// cell lies and which part of the tile strip it shows, in whole pixels.
// Every side that makes pixels of the board takes its cells from here.
#pragma once

#include "Twips.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace vrangsti {

// One tile of the strip is 43 pixels wide: a fixed number of the sizing,
// not measured from the picture.
inline constexpr int TilePixelWidth = 43;

// TileWidth as a load sets it: 43 of the screen's pixels in twips, rounded
// to a whole number, halves to even; nothing where no 16-bit whole number
// of at least 1 holds it.
std::optional<std::int16_t> TileWidthTwips(const PixelScale& screen);

// The twips of one pixel of the board. Across, that is TileWidth over the
// tile's 43 pixels. Where a screen pixel is a whole number of twips (96,
// 120 and 144 dots per inch) it is the screen's own pixel; elsewhere it is
// a hair off it, so that every column of cells starts at a whole pixel, 43
// from the last, however many columns lie before it. The screen's own
// twips there would put the cells 42.975 pixels apart (573 twips at 13.33
// a pixel), and after every 40 columns one black frame line would be lost.
// Down, a tile is the strip's 41 rows at the screen's twips per pixel, so
// whole pixels already.
PixelScale BoardScale(const PixelScale& screen);

// A length of the board's twips in twips of the screen: the same pixels.
// The board view reports its size so, and the window around it is fitted
// to those pixels.
inline double ScreenTwipsX(const PixelScale& screen, const PixelScale& board, double twips)
{
    return screen.TwipsX(board.PixelsX(twips));
}
inline double ScreenTwipsY(const PixelScale& screen, const PixelScale& board, double twips)
{
    return screen.TwipsY(board.PixelsY(twips));
}

struct PixelRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Tegn's cells in the board's pixels: cell (i, j) covers the tile's whole
// pixels from ((i - 1) w, (j - 1) h), and the value v shows the strip's
// pixels from column (v - 1) w. These are the pixels that Tegn's copies, in
// twips at the board's scale, come to; the drawing equivalence test and the
// geometry test hold the two together.
class CellPixels {
public:
    CellPixels() = default;
    CellPixels(const PixelScale& board, float tileWidth, float tileHeight)
        : width_(board.WholePixelsX(tileWidth)), height_(board.WholePixelsY(tileHeight))
    {
    }

    int TileWidth() const { return width_; }
    int TileHeight() const { return height_; }

    // Columns and rows counted from 1.
    PixelRect Cell(int column, int row) const
    {
        return {(column - 1) * width_, (row - 1) * height_, width_, height_};
    }
    int SourceLeft(std::int16_t value) const { return (value - 1) * width_; }
    static constexpr int SourceTop = 0;

    // The columns of a board of `size` whose cells reach into the pixel
    // columns `from` to `to`: the first, and the one after the last.
    std::pair<int, int> Columns(int from, int to, int size) const { return Reaching(width_, from, to, size); }
    std::pair<int, int> Rows(int from, int to, int size) const { return Reaching(height_, from, to, size); }

private:
    static std::pair<int, int> Reaching(int pitch, int from, int to, int size);

    int width_ = 0;
    int height_ = 0;
};

}  // namespace vrangsti
