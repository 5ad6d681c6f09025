// The player marker's pixels: which device pixels its outline and its fill
// set, row by row as spans. Both front ends paint these very spans, so the
// desktop and the browser draw the same circle.
#pragma once

#include "BoardDisplay.h"
#include "Twips.h"

#include <vector>

namespace vrangsti {

// Pixels Left to Right - 1 of pixel row Y.
struct PixelSpan {
    int Y = 0;
    int Left = 0;
    int Right = 0;
    bool Outline = false;  // else the fill
    friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

// An ellipse in pixels, the circle at a screen whose twips per pixel differ
// across and down: a pixel is set when its centre lies inside or on it; the
// set pixels with a neighbour across or down that is not set are the
// outline, one pixel wide, and the others the fill. Row by row from the
// top, each row from the left.
std::vector<PixelSpan> EllipsePixels(double centreX, double centreY, double radiusX, double radiusY);

// The marker of a board drawn at `factor` device pixels to a pixel of
// `scale`, in device pixels of the drawing area.
std::vector<PixelSpan> MarkerPixels(const PixelScale& scale, int factor, const MarkerCircle& marker);

}  // namespace vrangsti
