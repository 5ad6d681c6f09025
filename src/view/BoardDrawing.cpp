#include "BoardDrawing.h"

#include "display/MarkerPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vrangsti {

BoardDrawing::BoardDrawing(const TileStrip& tiles, PixelScale screen)
    : tiles_(tiles), scale_(BoardScale(screen))
{
}

void BoardDrawing::NextLoad(QSize area)
{
    nextArea_ = area;
    loading_ = true;
}

void BoardDrawing::DrawBoard(const BoardPicture& picture)
{
    const int n = std::max(picture.Size(), 0);
    const bool load = loading_ || !hasBoard_ || n != size_ ||
                      tileWidthTwips_ != static_cast<std::int16_t>(picture.TileWidth()) ||
                      tileHeightTwips_ != picture.TileHeight();
    if (load) {
        loading_ = false;
        area_ = nextArea_;
        size_ = n;
        tileWidthTwips_ = static_cast<std::int16_t>(picture.TileWidth());
        tileHeightTwips_ = picture.TileHeight();
        cells_ = CellPixels(scale_, picture.TileWidth(), picture.TileHeight());
        // The game's board itself: the last one goes back as this one is taken.
        values_ = picture.Values();
        changes_ = {true, {}};
    } else if (hasMarker_) {
        changes_.Region +=
            CircleBox(marker_.CentreX, marker_.CentreY, marker_.Radius);  // the marker's old place
    }
    hasBoard_ = true;
    hasMarker_ = picture.HasMarker();
    markerColumn_ = picture.MarkerColumn();
    markerRow_ = picture.MarkerRow();
    marker_ = hasMarker_ ? picture.Marker() : MarkerCircle{};
    markerFill_ = QColor(picture.Fill().Red, picture.Fill().Green, picture.Fill().Blue);
    if (hasMarker_ && !changes_.Whole) {
        changes_.Region += CircleBox(marker_.CentreX, marker_.CentreY, marker_.Radius);
    }
    changes_.Region &= QRect(QPoint(0, 0), area_);
}

BoardDrawing::Changes BoardDrawing::TakeChanges()
{
    Changes taken = std::move(changes_);
    changes_ = {};
    return taken;
}

QRect BoardDrawing::CellRect(int column, int row) const
{
    const PixelRect cell = cells_.Cell(column, row);
    return {cell.Left, cell.Top, cell.Width, cell.Height};
}

QRect BoardDrawing::CircleBox(float centreX, float centreY, float radius) const
{
    // Every pixel that the circle with its outline may set, and a little
    // more; at any factor it holds the circle's device pixels.
    constexpr int Margin = 2;
    const DeviceCircle circle = CircleInDevicePixels(scale_, 1, centreX, centreY, radius);
    return {QPoint(static_cast<int>(std::floor(circle.X - circle.RadiusX)) - Margin,
                   static_cast<int>(std::floor(circle.Y - circle.RadiusY)) - Margin),
            QPoint(static_cast<int>(std::ceil(circle.X + circle.RadiusX)) + Margin,
                   static_cast<int>(std::ceil(circle.Y + circle.RadiusY)) + Margin)};
}

std::optional<QRect> BoardDrawing::PlayerCell() const
{
    if (!hasBoard_ || !hasMarker_) {
        return std::nullopt;
    }
    return CellRect(markerColumn_, markerRow_);
}

void BoardDrawing::Blit(QImage& target, QPoint origin, int factor, const QRect& device,
                        const PixelCopy& copy) const
{
    const QRect to = QRect(copy.To * factor, QSize(copy.Width, copy.Height) * factor) & device;
    if (to.isEmpty()) {
        return;
    }
    const QImage& strip = tiles_.Picture();
    const QPoint shift = copy.From * factor - copy.To * factor;  // device pixels of the strip
    for (int y = to.top(); y <= to.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(strip.constScanLine((y + shift.y()) / factor));
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y - origin.y()));
        if (factor == 1) {
            std::memcpy(row + (to.left() - origin.x()), from + (to.left() + shift.x()),
                        static_cast<std::size_t>(to.width()) * 4);
        } else {
            for (int x = to.left(); x <= to.right(); ++x) {
                row[x - origin.x()] = from[(x + shift.x()) / factor];
            }
        }
    }
}

void BoardDrawing::PutMarker(QImage& target, QPoint origin, int factor, const QRect& device) const
{
    // The marker's own spans, the pixels the bitmap's circle sets too, set
    // straight into the part being made.
    const QRgb outline = QColor(marker_.Outline.Red, marker_.Outline.Green, marker_.Outline.Blue).rgb();
    const QRgb fill = markerFill_.rgb();
    for (const PixelSpan& span : MarkerPixels(scale_, factor, marker_)) {
        const int left = std::max(span.Left, device.left());
        const int right = std::min(span.Right, device.right() + 1);
        if (span.Y < device.top() || span.Y > device.bottom() || left >= right) {
            continue;
        }
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(span.Y - origin.y()));
        std::fill(row + (left - origin.x()), row + (right - origin.x()), span.Outline ? outline : fill);
    }
}

void BoardDrawing::Render(QImage& target, QPoint origin, int factor) const
{
    target.fill(Qt::black);
    const QRect device = QRect(origin, target.size()) & QRect(QPoint(0, 0), area_ * factor);
    if (device.isEmpty() || !hasBoard_) {
        return;
    }
    // The cells that reach into the part asked for, in Tegn's order: column
    // by column from the left, each from the top down, the marker right
    // after its own cell. Nothing else touches this part, so the order
    // among these alone decides every pixel.
    const auto [firstColumn, endColumn] =
        cells_.Columns(device.left() / factor, device.right() / factor, size_);
    const auto [firstRow, endRow] = cells_.Rows(device.top() / factor, device.bottom() / factor, size_);
    const QRect area(QPoint(0, 0), area_);
    const QRect strip = tiles_.Picture().rect();
    bool markerDrawn = !hasMarker_;
    const auto drawMarker = [&] {
        PutMarker(target, origin, factor, device);
        markerDrawn = true;
    };
    for (int column = firstColumn; column < endColumn; ++column) {
        for (int row = firstRow; row < endRow; ++row) {
            if (!markerDrawn && (column > markerColumn_ || (column == markerColumn_ && row > markerRow_))) {
                drawMarker();
            }
            const std::int16_t value =
                values_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(size_) +
                        static_cast<std::size_t>(column - 1)];
            if (value != GoalCell) {
                Blit(target, origin, factor, device,
                     CutPixels(CellRect(column, row), QPoint(cells_.SourceLeft(value), CellPixels::SourceTop),
                               strip, area));
            }
            if (column == markerColumn_ && row == markerRow_) {
                drawMarker();
            }
        }
    }
    if (!markerDrawn) {
        drawMarker();
    }
}

QImage BoardDrawing::Picture(int factor) const
{
    QImage picture(area_ * factor, QImage::Format_RGB32);
    if (!picture.isNull()) {
        Render(picture, QPoint(0, 0), factor);
    }
    return picture;
}

}  // namespace vrangsti
