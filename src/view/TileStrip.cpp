#include "TileStrip.h"

#include "display/BoardDisplay.h"

#include <QPainter>
#include <stdexcept>

namespace vrangsti {

TileStrip::TileStrip()
{
    const QImage strip(QStringLiteral(":/vrangsti/tiles.gif"));
    if (strip.isNull()) {
        throw std::runtime_error("the tile strip is missing from the program");
    }
    const int width = strip.width() + TilePixelWidth;
    picture_ = QImage(width, strip.height(), QImage::Format_RGB32);
    {
        QPainter painter(&picture_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, strip);
        // The blank tile: the frame and the field of tile 1, without its
        // arrow, in the strip's own two colours.
        const QColor frame = strip.pixelColor(0, 0);
        const QColor field = strip.pixelColor(1, 1);
        const QRect blank(strip.width(), 0, TilePixelWidth, strip.height());
        painter.fillRect(blank, frame);
        painter.fillRect(blank.adjusted(1, 1, -1, -1), field);
    }
}

}  // namespace vrangsti
