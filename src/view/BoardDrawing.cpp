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

namespace {

// Black over `rect` of the target, in the area's device pixels.
void FillBlack(QImage& target, QPoint origin, const QRect& rect)
{
    const QRect part = rect & QRect(origin, target.size());
    for (int y = part.top(); y <= part.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y - origin.y()));
        std::fill(row + (part.left() - origin.x()), row + (part.right() + 1 - origin.x()), qRgb(0, 0, 0));
    }
}

// A rectangle of the area's pixels in its device pixels at `factor`.
QRect InDevice(const QRect& rect, int factor)
{
    return {rect.topLeft() * factor, rect.size() * factor};
}

QRect InDevice(const PixelCopy& copy, int factor)
{
    return InDevice(QRect(copy.To, QSize(copy.Width, copy.Height)), factor);
}

}  // namespace

const QImage& BoardDrawing::StripIn(int factor) const
{
    // Each pixel of the strip a block of factor x factor device pixels, made
    // once for the factor the view paints at: every row of a tile is then
    // one plain copy. Made pixel by pixel at each copy instead, the tiles
    // took most of a whole repaint at ratio 2.
    if (stripFactor_ != factor) {
        const QImage& strip = tiles_.Picture();
        QImage blocks(strip.size() * factor, QImage::Format_RGB32);
        for (int y = 0; y < blocks.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(strip.constScanLine(y / factor));
            auto* row = reinterpret_cast<QRgb*>(blocks.scanLine(y));
            for (int x = 0; x < blocks.width(); ++x) {
                row[x] = from[x / factor];
            }
        }
        strip_ = std::move(blocks);
        stripFactor_ = factor;
    }
    return strip_;
}

void BoardDrawing::Blit(QImage& target, QPoint origin, int factor, const QRect& device,
                        const PixelCopy& copy) const
{
    const QRect to = InDevice(copy, factor) & device;
    if (to.isEmpty()) {
        return;
    }
    const QImage& strip = StripIn(factor);
    const QPoint shift = copy.From * factor - copy.To * factor;  // device pixels of the strip
    for (int y = to.top(); y <= to.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(strip.constScanLine(y + shift.y()));
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y - origin.y()));
        std::memcpy(row + (to.left() - origin.x()), from + (to.left() + shift.x()),
                    static_cast<std::size_t>(to.width()) * 4);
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

PixelCopy BoardDrawing::TileCopy(int column, int row, std::int16_t value) const
{
    return CutPixels(CellRect(column, row), QPoint(cells_.SourceLeft(value), CellPixels::SourceTop),
                     tiles_.Picture().rect(), QRect(QPoint(0, 0), area_));
}

void BoardDrawing::Render(QImage& target, QPoint origin, int factor) const
{
    const QRect whole(origin, target.size());
    const QRect device = whole & QRect(QPoint(0, 0), area_ * factor);
    if (device.isEmpty() || !hasBoard_) {
        target.fill(Qt::black);
        return;
    }
    // The cells that reach into the part asked for, in Tegn's order: column
    // by column from the left, each from the top down, the marker right
    // after its own cell. Nothing else touches this part, so the order
    // among these alone decides every pixel.
    const auto [firstColumn, endColumn] =
        cells_.Columns(device.left() / factor, device.right() / factor, size_);
    const auto [firstRow, endRow] = cells_.Rows(device.top() / factor, device.bottom() / factor, size_);
    const auto valueAt = [this](int column, int row) {
        return values_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(size_) +
                       static_cast<std::size_t>(column - 1)];
    };
    // Black first, but only where no tile lands: round the cells, on goal
    // cells and wherever a copy is cut short. The copies do not overlap, so
    // black under one is never seen, and the part is written once rather
    // than filled and then written again (a quarter of a whole repaint at
    // ratio 2).
    const QRect cells =
        firstColumn < endColumn && firstRow < endRow
            ? InDevice(CellRect(firstColumn, firstRow) | CellRect(endColumn - 1, endRow - 1), factor) & device
            : QRect();
    if (cells.isEmpty()) {
        FillBlack(target, origin, whole);
    } else {
        FillBlack(target, origin, QRect(whole.topLeft(), QPoint(whole.right(), cells.top() - 1)));
        FillBlack(target, origin, QRect(QPoint(whole.left(), cells.bottom() + 1), whole.bottomRight()));
        FillBlack(target, origin,
                  QRect(QPoint(whole.left(), cells.top()), QPoint(cells.left() - 1, cells.bottom())));
        FillBlack(target, origin,
                  QRect(QPoint(cells.right() + 1, cells.top()), QPoint(whole.right(), cells.bottom())));
    }
    for (int column = firstColumn; column < endColumn; ++column) {
        for (int row = firstRow; row < endRow; ++row) {
            const std::int16_t value = valueAt(column, row);
            const QRect cell = InDevice(CellRect(column, row), factor) & device;
            if (value == GoalCell || (InDevice(TileCopy(column, row, value), factor) & device) != cell) {
                FillBlack(target, origin, cell);
            }
        }
    }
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
            const std::int16_t value = valueAt(column, row);
            if (value != GoalCell) {
                Blit(target, origin, factor, device, TileCopy(column, row, value));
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
