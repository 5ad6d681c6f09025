// What the sizing of a load needs of the main window: the screen's metrics,
// the tile strip holder's height, the board view's size and the window's
// outer size, all in twips. The main window answers it; the recording
// window side of the tests does too.
#pragma once

#include "Twips.h"

namespace vrangsti {

class BoardSizing {
public:
    virtual ~BoardSizing() = default;

    // Screen metrics: twips per pixel of the board.
    virtual PixelScale Scale() const = 0;
    // The tile strip holder's height in twips: the strip's rows.
    virtual float TileStripHeight() const = 0;

    // The view reports back what it holds, which may differ from what was
    // set.
    virtual void SetBoardViewWidth(float twips) = 0;
    virtual void SetBoardViewHeight(float twips) = 0;
    virtual float BoardViewWidth() const = 0;
    virtual float BoardViewHeight() const = 0;
    virtual void SetMainWindowWidth(float twips) = 0;
    virtual void SetMainWindowHeight(float twips) = 0;
};

}  // namespace vrangsti
