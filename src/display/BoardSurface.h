// What the board display needs of the window side: the board view as a
// drawing surface in twips, the tile strip's height, and the sizes of the
// view and of the main window. The board's picture on the Qt side is one
// implementation, the recording window side of the tests another.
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

    // Screen metrics (twips per device pixel) and the tile strip holder.
    virtual PixelScale Scale() const = 0;
    virtual float TileStripHeight() const = 0;  // twips: the strip's rows

    // Sizes in twips. The view reports back what it holds, which may differ
    // from what was set.
    virtual void SetBoardViewWidth(float twips) = 0;
    virtual void SetBoardViewHeight(float twips) = 0;
    virtual float BoardViewWidth() const = 0;
    virtual float BoardViewHeight() const = 0;
    virtual void SetMainWindowWidth(float twips) = 0;
    virtual void SetMainWindowHeight(float twips) = 0;

    // Drawing on the board view's retained image, in twips from the top left
    // corner of its drawing area.
    virtual void Clear() = 0;
    virtual void SetFillSolid(Rgb colour) = 0;
    // A plain copy from the tile strip: source pixels replace destination
    // pixels, nothing scaled.
    virtual void CopyTile(const TwipsRect& destination, const TwipsRect& source) = 0;
    virtual void Circle(float centreX, float centreY, float radius, Rgb outline) = 0;

    // One whole drawing of the board. By default it is drawn step by step
    // through the four calls above, in the order that the picture depends
    // on: that is the reference, and what a recording surface sees. A
    // surface may draw it another way for speed, as the board's picture on
    // the Qt side does in one pass, as long as every pixel comes out the
    // same; the drawing equivalence test holds the two together.
    virtual void DrawBoard(const BoardPicture& picture);
};

}  // namespace vrangsti
