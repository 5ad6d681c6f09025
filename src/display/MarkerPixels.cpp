/*
 * Turns an ellipse into runs of pixels, row by row. RowInside solves one row for its span of set
 * pixels, and EllipsePixels slides a window of three such rows downwards to split each span into
 * outline and fill. MarkerPixels feeds it a marker converted from twips.
 */
#include "MarkerPixels.h"

#include <algorithm>
#include <cmath>

namespace vrangsti {

namespace {

// The pixels of row `y` whose centres lie inside or on the ellipse, or an
// empty span.
PixelSpan RowInside(int y, double centreX, double centreY, double radiusX, double radiusY)
{
    const double down = (y + 0.5 - centreY) / radiusY;
    const double share = 1.0 - down * down;
    if (!(share >= 0.0)) {
        return {y, 0, 0, false};
    }
    const double half = radiusX * std::sqrt(share);
    // Pixel x has its centre at x + 0.5: with centreX 5 and half 2, Left is ceil(2.5) = 3 and
    // Right is floor(6.5) + 1 = 7, so pixels 3 to 6.
    return {y, static_cast<int>(std::ceil(centreX - half - 0.5)),
            static_cast<int>(std::floor(centreX + half - 0.5)) + 1, false};
}

}  // namespace

std::vector<PixelSpan> EllipsePixels(double centreX, double centreY, double radiusX, double radiusY)
{
    std::vector<PixelSpan> spans;
    if (!(radiusX > 0.0 && radiusY > 0.0)) {
        return spans;
    }
    const int top = static_cast<int>(std::ceil(centreY - radiusY - 0.5));
    const int bottom = static_cast<int>(std::floor(centreY + radiusY - 0.5));
    PixelSpan above = RowInside(top - 1, centreX, centreY, radiusX, radiusY);
    PixelSpan row = RowInside(top, centreX, centreY, radiusX, radiusY);
    for (int y = top; y <= bottom; ++y) {
        const PixelSpan below = RowInside(y + 1, centreX, centreY, radiusX, radiusY);
        if (row.Left < row.Right) {
            // Inside are the pixels whose four neighbours are all set.
            const int left = std::max({row.Left + 1, above.Left, below.Left});
            const int right = std::min({row.Right - 1, above.Right, below.Right});
            // For radius 2 about (2, 2), row 1 has Left 0 and Right 4, the row above 1 and 3: left
            // is 1 and right 3, one outline pixel on each side.
            if (left < right && above.Left < above.Right && below.Left < below.Right) {
                spans.push_back({y, row.Left, left, true});
                spans.push_back({y, left, right, false});
                spans.push_back({y, right, row.Right, true});
            } else {
                spans.push_back({y, row.Left, row.Right, true});
            }
        }
        above = row;
        row = below;
    }
    return spans;
}

std::vector<PixelSpan> MarkerPixels(const PixelScale& scale, int factor, const MarkerCircle& marker)
{
    // Nothing is rounded before the factor is applied, so a larger factor gives a finer curve.
    return EllipsePixels(scale.PixelsX(marker.CentreX) * factor, scale.PixelsY(marker.CentreY) * factor,
                         scale.PixelsX(marker.Radius) * factor, scale.PixelsY(marker.Radius) * factor);
}

}  // namespace vrangsti
