// Twips and pixels: a screen's twips per pixel, and the one conversion
// between the two that every length crossing between them goes through.
#pragma once

#include <cmath>

namespace vrangsti {

inline constexpr double TwipsPerInch = 1440.0;

struct PixelScale {
    // 15 at 96 dots per inch, 12 at 120.
    float TwipsPerPixelX = 15.0F;
    float TwipsPerPixelY = 15.0F;

    double PixelsX(double twips) const { return twips / TwipsPerPixelX; }
    double PixelsY(double twips) const { return twips / TwipsPerPixelY; }
    double TwipsX(double pixels) const { return pixels * TwipsPerPixelX; }
    double TwipsY(double pixels) const { return pixels * TwipsPerPixelY; }
    // The nearest whole pixel, halves away from zero.
    int WholePixelsX(double twips) const { return static_cast<int>(std::lround(PixelsX(twips))); }
    int WholePixelsY(double twips) const { return static_cast<int>(std::lround(PixelsY(twips))); }

    // The same screen in pixels `ratio` times as large, as a widget's
    // logical pixels are to the device's.
    PixelScale Times(double ratio) const
    {
        return {static_cast<float>(TwipsPerPixelX * ratio), static_cast<float>(TwipsPerPixelY * ratio)};
    }
};

}  // namespace vrangsti
