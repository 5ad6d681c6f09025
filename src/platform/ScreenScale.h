// The screen in twips and in pixels. Qt scales the widgets only by a whole
// factor, the device pixel ratio; what the desktop's dots per inch ask for
// beyond it comes through the screen's logical dots per inch, which the
// twips take. So the game works in widget pixels everywhere (device pixels
// where the ratio is 1, blocks of 2 x 2 at 2), and every position it sets
// lands on a pixel that it can reach.
#pragma once

#include "display/Twips.h"

class QScreen;

namespace vrangsti {

// Asks Qt for whole device pixel ratios: 120 and 144 dots per inch stay at
// 1 (the twips per pixel carry them), 192 becomes 2. Where the player has
// set Qt's own scaling (QT_SCALE_FACTOR_ROUNDING_POLICY, QT_SCALE_FACTOR or
// QT_SCREEN_SCALE_FACTORS), that is left as the player set it. Call it
// before the application is made.
void AskForWholeDevicePixelRatios();

struct ScreenScale {
    // Twips per widget pixel: 15 at 96 dots per inch, 12 at 120, 10 at 144,
    // and 15 again at 192, where a widget pixel is 2 x 2 device pixels.
    PixelScale Widget;
    // Device pixels to a widget pixel: 1 or 2, or what the player made it.
    double DevicePixelRatio = 1.0;

    static ScreenScale Of(const QScreen* screen);
};

}  // namespace vrangsti
