// The board view as Tegn draws on it: one whole drawing at a time, kept
// by the board view on the Qt side as the cells and the marker it drew.
// Beside it the surface drawn on step by step through the four drawing
// calls of Tegn: the board's picture draws them on a bitmap, the recording
// window side of the tests records them.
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

    // One whole drawing of the board, in twips from the top left corner of
    // the board view's drawing area; it stays until the next.
    virtual void DrawBoard(const BoardPicture& picture) = 0;
};

class StepByStepSurface : public BoardSurface {
public:
    // What is drawn stays until the next clear.
    virtual void Clear() = 0;
    virtual void SetFillSolid(Rgb colour) = 0;
    // A plain copy from the tile strip: source pixels replace destination
    // pixels, nothing scaled.
    virtual void CopyTile(const TwipsRect& destination, const TwipsRect& source) = 0;
    virtual void Circle(float centreX, float centreY, float radius, Rgb outline) = 0;

    // The whole drawing step by step through the four calls above, in the
    // order that the picture depends on. This is the reference: the board
    // view keeps the drawing another way, and the drawing equivalence test
    // holds every pixel of the two together.
    void DrawBoard(const BoardPicture& picture) override;
};

}  // namespace vrangsti
