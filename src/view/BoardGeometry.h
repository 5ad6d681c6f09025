// The board's twips in pixels, one way for every side that makes pixels of
// it: the drawing area of a view, a tile copy cut to the strip and to the
// area, and the marker's circle in device pixels.
#pragma once

#include "display/BoardSurface.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <algorithm>

class QColor;
class QPainter;

namespace vrangsti {

// The view's frame: a plain line one pixel wide on each side.
inline constexpr int FramePixels = 1;

inline QPoint PixelPoint(const PixelScale& scale, float leftTwips, float topTwips)
{
    return {scale.WholePixelsX(leftTwips), scale.WholePixelsY(topTwips)};
}

// The view's whole pixels, frame included, and its drawing area inside the
// frame.
inline QSize ViewPixelSize(const PixelScale& scale, float widthTwips, float heightTwips)
{
    return {scale.WholePixelsX(widthTwips), scale.WholePixelsY(heightTwips)};
}
inline QSize DrawingArea(const PixelScale& scale, float widthTwips, float heightTwips)
{
    const QSize view = ViewPixelSize(scale, widthTwips, heightTwips);
    return {std::max(0, view.width() - 2 * FramePixels), std::max(0, view.height() - 2 * FramePixels)};
}

// A plain copy in pixels, already cut to both pictures; empty when nothing
// of it is left.
struct PixelCopy {
    QPoint To;
    QPoint From;
    int Width = 0;
    int Height = 0;
    QRect Target() const { return {To, QSize(Width, Height)}; }
};

// Both rectangles lose the same amounts: whatever lies outside the strip or
// outside `area`.
inline PixelCopy CutPixels(const QRect& target, QPoint from, const QRect& strip, const QRect& area)
{
    const QRect origin(from, target.size());
    const int left = std::max({0, strip.left() - origin.left(), area.left() - target.left()});
    const int top = std::max({0, strip.top() - origin.top(), area.top() - target.top()});
    const int right = std::max({0, origin.right() - strip.right(), target.right() - area.right()});
    const int bottom = std::max({0, origin.bottom() - strip.bottom(), target.bottom() - area.bottom()});
    const int width = target.width() - left - right;
    const int height = target.height() - top - bottom;
    if (width <= 0 || height <= 0) {
        return {};
    }
    return {target.topLeft() + QPoint(left, top), from + QPoint(left, top), width, height};
}

inline PixelCopy CutCopy(const PixelScale& scale, const TwipsRect& destination, const TwipsRect& source,
                         const QRect& strip, const QRect& area)
{
    const QSize size(scale.WholePixelsX(source.Width), scale.WholePixelsY(source.Height));
    return CutPixels(QRect(PixelPoint(scale, destination.Left, destination.Top), size),
                     PixelPoint(scale, source.Left, source.Top), strip, area);
}

// The circle in device pixels, `factor` of them to a pixel of `scale`.
struct DeviceCircle {
    double X = 0;
    double Y = 0;
    double RadiusX = 0;
    double RadiusY = 0;
};

inline DeviceCircle CircleInDevicePixels(const PixelScale& scale, int factor, float centreX, float centreY,
                                         float radius)
{
    return {scale.PixelsX(centreX) * factor, scale.PixelsY(centreY) * factor, scale.PixelsX(radius) * factor,
            scale.PixelsY(radius) * factor};
}

// Draws the circle on `painter` as the game's marker is drawn, aliased with
// a one-pixel outline, `at` being the device pixel the painter's origin
// stands for. The reference bitmap and the board view's pixels both come
// from this one call, so their markers are the same pixels.
void PaintCircle(QPainter& painter, const DeviceCircle& circle, QPointF at, const QColor& outline,
                 const QColor& fill);

}  // namespace vrangsti
