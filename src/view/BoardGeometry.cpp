/*
 * Fills the marker's circle span by span, each a rectangle one pixel high, shifted from the area's
 * device pixels to the painter's own by the rounded origin.
 */
#include "BoardGeometry.h"

#include "display/MarkerPixels.h"

#include <QPainter>

#include <cmath>

namespace vrangsti {

void PaintCircle(QPainter& painter, const DeviceCircle& circle, QPointF at, const QColor& outline,
                 const QColor& fill)
{
    // The marker's own spans, which the browser's board paints too.
    const QPoint origin(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
    for (const PixelSpan& span : EllipsePixels(circle.X, circle.Y, circle.RadiusX, circle.RadiusY)) {
        // Right lies one past the span: from 3 to 7 it fills pixels 3 to 6.
        painter.fillRect(QRect(span.Left - origin.x(), span.Y - origin.y(), span.Right - span.Left, 1),
                         span.Outline ? outline : fill);
    }
}

}  // namespace vrangsti
