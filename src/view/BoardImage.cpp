/*
 * Carries out each drawing call at once on a bitmap, so that a later call paints over what an
 * earlier one left. Clear has to run after the view's size is set and before the other calls: it
 * makes the bitmap and works out the part of the area whose top left corner they subtract from
 * their positions.
 */
#include "BoardImage.h"

#include "BoardGeometry.h"
#include "display/BoardPixels.h"

#include <QPainter>

#include <new>

namespace vrangsti {

BoardImage::BoardImage(const TileStrip& tiles, PixelScale scale, int factor, QRect window)
    : tiles_(tiles), scale_(scale), board_(BoardScale(scale)), factor_(factor), window_(window)
{
}

float BoardImage::TileStripHeight() const
{
    return static_cast<float>(scale_.TwipsY(tiles_.Rows()));
}

void BoardImage::Clear()
{
    const QRect area(QPoint(0, 0), DrawingArea(board_, viewWidth_, viewHeight_) * factor_);
    part_ = window_.isNull() ? area : window_;
    if (image_.size() != part_.size()) {
        // Lets go of the old bitmap first, so that the two are not held in memory together.
        image_ = QImage();
        image_ = QImage(part_.size(), QImage::Format_RGB32);
        if (image_.isNull() && !part_.isEmpty()) {
            throw std::bad_alloc();  // no bitmap of that size can be had
        }
    }
    image_.fill(Qt::black);
}

void BoardImage::CopyTile(const TwipsRect& destination, const TwipsRect& source)
{
    // Plain: source pixels replace destination pixels, each pixel of the
    // strip a block of factor x factor, nothing smoothed.
    const QRect area(QPoint(0, 0), DrawingArea(board_, viewWidth_, viewHeight_));
    const PixelCopy copy = CutCopy(board_, destination, source, tiles_.Picture().rect(), area);
    const QImage& strip = tiles_.Picture();
    for (int y = 0; y < copy.Height * factor_; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(strip.constScanLine(copy.From.y() + y / factor_));
        // The copy is cut to the area but not to the window, so rows and columns outside the
        // bitmap are skipped. At factor 2, with To.y() 10 and the window's top at 15, y 5 lands on
        // row 10.
        const int row = copy.To.y() * factor_ + y - part_.top();
        if (row < 0 || row >= image_.height()) {
            continue;
        }
        auto* to = reinterpret_cast<QRgb*>(image_.scanLine(row));
        for (int x = 0; x < copy.Width * factor_; ++x) {
            const int column = copy.To.x() * factor_ + x - part_.left();
            if (column >= 0 && column < image_.width()) {
                to[column] = from[copy.From.x() + x / factor_];
            }
        }
    }
}

void BoardImage::Circle(float centreX, float centreY, float radius, Rgb outline)
{
    QPainter painter(&image_);
    PaintCircle(painter, CircleInDevicePixels(board_, factor_, centreX, centreY, radius), part_.topLeft(),
                QColor(outline.Red, outline.Green, outline.Blue), fill_);
}

}  // namespace vrangsti
