// The board view as a drawing surface in twips: the four drawing calls of
// Tegn, and the whole drawing at once. The board view on the Qt side keeps
// them as a drawing and makes its pixels when it paints; the board's
// picture draws them on a bitmap; the recording window side of the tests
// records them.
#pragma once

#include "Twips.h"

#include <cstdint>

namespace vrangsti {

class BoardPicture;

struct Rgb {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb Red{255, 0, 0};

// A rectangle in twips: left, top, width, height.
struct TwipsRect {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

class BoardSurface {
public:
    virtual ~BoardSurface() = default;

    // Drawing on the board view, in twips from the top left corner of its
    // drawing area; what is drawn stays until the next clear.
    virtual void Clear() = 0;
    virtual void SetFillSolid(Rgb colour) = 0;
    // A plain copy from the tile strip: source pixels replace destination
    // pixels, nothing scaled.
    virtual void CopyTile(const TwipsRect& destination, const TwipsRect& source) = 0;
    virtual void Circle(float centreX, float centreY, float radius, Rgb outline) = 0;

    // One whole drawing of the board. By default it is drawn step by step
    // through the four calls above, in the order that the picture depends
    // on: that is the reference, and what a recording surface sees. A
    // surface may keep it another way, as the board view does, as long as
    // every pixel comes out the same; the drawing equivalence test holds
    // the two together.
    virtual void DrawBoard(const BoardPicture& picture);
};

}  // namespace vrangsti
