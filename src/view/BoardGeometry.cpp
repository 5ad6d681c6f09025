#include "BoardGeometry.h"

#include <QPainter>

namespace vrangsti {

void PaintCircle(QPainter& painter, const DeviceCircle& circle, QPointF at, const QColor& outline,
                 const QColor& fill)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(outline);
    pen.setWidth(0);  // one device pixel
    painter.setPen(pen);
    painter.setBrush(fill);
    painter.drawEllipse(QPointF(circle.X, circle.Y) - at, circle.RadiusX, circle.RadiusY);
}

}  // namespace vrangsti
