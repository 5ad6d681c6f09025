#include "BoardDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vrangsti {

namespace {

// Beyond this many changed cells a drawing repaints whole: the region
// would cost more than it spares.
constexpr int MostChangedCells = 512;

// The first of the sorted starts whose span [start, start + length) reaches
// past `from`, and the first that starts after `to`.
std::pair<int, int> Span(const std::vector<int>& starts, int length, int from, int to)
{
    const auto first =
        std::partition_point(starts.begin(), starts.end(), [&](int start) { return start + length <= from; });
    const auto last = std::partition_point(first, starts.end(), [&](int start) { return start <= to; });
    return {static_cast<int>(first - starts.begin()), static_cast<int>(last - starts.begin())};
}

}  // namespace

BoardDrawing::BoardDrawing(const TileStrip& tiles, PixelScale scale) : tiles_(tiles), scale_(scale) {}

void BoardDrawing::MarkChanged(const QRect& pixels)
{
    if (!changes_.Whole) {
        changes_.Region += pixels & QRect(QPoint(0, 0), area_);
    }
}

void BoardDrawing::Clear()
{
    area_ = nextArea_;
    hasBoard_ = false;
    calls_.clear();
    changes_ = {true, {}};
}

void BoardDrawing::CopyTile(const TwipsRect& destination, const TwipsRect& source)
{
    Call call;
    call.Copy = CutCopy(scale_, destination, source, tiles_.Picture().rect(), QRect(QPoint(0, 0), area_));
    if (call.Copy.Width == 0) {
        return;  // nothing of it lands
    }
    MarkChanged(call.Copy.Target());
    calls_.push_back(call);
}

void BoardDrawing::Circle(float centreX, float centreY, float radius, Rgb outline)
{
    Call call;
    call.IsCircle = true;
    call.CentreX = centreX;
    call.CentreY = centreY;
    call.Radius = radius;
    call.Outline = QColor(outline.Red, outline.Green, outline.Blue);
    call.Fill = fill_;
    MarkChanged(CircleBox(centreX, centreY, radius));
    calls_.push_back(call);
}

bool BoardDrawing::SameGeometry(const BoardPicture& picture) const
{
    return hasBoard_ && calls_.empty() && area_ == nextArea_ && board_.Size == picture.Size() &&
           board_.TileWidthTwips == static_cast<std::int16_t>(picture.TileWidth()) &&
           board_.TileHeightTwips == picture.TileHeight() &&
           board_.MarkerFill == QColor(picture.Fill().Red, picture.Fill().Green, picture.Fill().Blue);
}

void BoardDrawing::DrawBoard(const BoardPicture& picture)
{
    const int n = std::max(picture.Size(), 0);
    const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    const QColor fill(picture.Fill().Red, picture.Fill().Green, picture.Fill().Blue);
    const bool compare = SameGeometry(picture);
    std::optional<QRect> oldMarker;
    if (compare && board_.HasMarker) {
        oldMarker = CircleBox(board_.Marker.CentreX, board_.Marker.CentreY, board_.Marker.Radius);
    }

    if (!compare) {
        area_ = nextArea_;
        calls_.clear();
        changes_ = {true, {}};
        board_.Size = n;
        board_.TileWidthTwips = static_cast<std::int16_t>(picture.TileWidth());
        board_.TileHeightTwips = picture.TileHeight();
        board_.Tile =
            QSize(scale_.WholePixelsX(picture.TileWidth()), scale_.WholePixelsY(picture.TileHeight()));
        board_.Lefts.resize(static_cast<std::size_t>(n));
        board_.Tops.resize(static_cast<std::size_t>(n));
        for (int k = 1; k <= n; ++k) {
            board_.Lefts[k - 1] = scale_.WholePixelsX(picture.ColumnLeft(k));
            board_.Tops[k - 1] = scale_.WholePixelsY(picture.RowTop(k));
        }
        board_.Values.resize(cells);
        if (board_.Values.capacity() > 2 * cells) {
            board_.Values.shrink_to_fit();  // a smaller board gives the memory back
        }
    }
    // The cells as the game holds them, row by row: rows that are the same
    // are passed over whole, and in the others every changed cell is noted.
    int changed = 0;
    for (int row = 1; row <= n; ++row) {
        std::int16_t* kept = board_.Values.data() + static_cast<std::size_t>(row - 1) * n;
        const std::int16_t* values = picture.RowValues(row);
        const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(std::int16_t);
        if (compare && std::memcmp(kept, values, bytes) == 0) {
            continue;
        }
        if (compare) {
            for (int column = 0; column < n; ++column) {
                if (kept[column] != values[column] && ++changed <= MostChangedCells) {
                    MarkChanged(CellRect(column, row - 1));
                }
            }
        }
        std::memcpy(kept, values, bytes);
    }
    if (changed > MostChangedCells) {
        changes_ = {true, {}};
    }

    board_.HasMarker = picture.HasMarker();
    board_.MarkerColumn = picture.MarkerColumn() - 1;
    board_.MarkerRow = picture.MarkerRow() - 1;
    board_.Marker = picture.HasMarker() ? picture.Marker() : MarkerCircle{};
    board_.MarkerFill = fill;
    hasBoard_ = true;
    fill_ = fill;  // the fill setting stays after the drawing
    if (oldMarker) {
        MarkChanged(*oldMarker);
    }
    if (board_.HasMarker) {
        MarkChanged(CircleBox(board_.Marker.CentreX, board_.Marker.CentreY, board_.Marker.Radius));
    }
}

BoardDrawing::Changes BoardDrawing::TakeChanges()
{
    Changes taken = std::move(changes_);
    changes_ = {};
    return taken;
}

QPoint BoardDrawing::Source(std::int16_t value) const
{
    // Formed as a whole number, as the tile width is one.
    return PixelPoint(scale_, static_cast<float>((value - 1) * board_.TileWidthTwips), 0.0F);
}

QRect BoardDrawing::CellRect(int column, int row) const
{
    return {QPoint(board_.Lefts[column], board_.Tops[row]), board_.Tile};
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
    if (!hasBoard_ || !board_.HasMarker) {
        return std::nullopt;
    }
    return CellRect(board_.MarkerColumn, board_.MarkerRow);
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

void BoardDrawing::PutCircle(QImage& target, QPoint origin, int factor, const QRect& device, float centreX,
                             float centreY, float radius, const QColor& outline, const QColor& fill) const
{
    // Drawn as the bitmap would have it drawn, with the same painter on a
    // small clear picture moved by whole pixels, then set where it set
    // pixels.
    const QRect box = CircleBox(centreX, centreY, radius);
    const QRect whole(box.topLeft() * factor, box.size() * factor);
    const QRect to = whole & device;
    if (to.isEmpty()) {
        return;
    }
    QImage mask(whole.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        PaintCircle(painter, CircleInDevicePixels(scale_, factor, centreX, centreY, radius), whole.topLeft(),
                    outline, fill);
    }
    for (int y = to.top(); y <= to.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(mask.constScanLine(y - whole.top()));
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y - origin.y()));
        for (int x = to.left(); x <= to.right(); ++x) {
            const QRgb pixel = from[x - whole.left()];
            if (qAlpha(pixel) != 0) {
                row[x - origin.x()] = pixel | 0xff000000U;
            }
        }
    }
}

void BoardDrawing::RenderBoard(QImage& target, QPoint origin, int factor, const QRect& device) const
{
    // The cells that reach into the part asked for, in Tegn's order: column
    // by column from the left, each from the top down, the marker right
    // after its own cell. Nothing else touches this part, so the order
    // among these alone decides every pixel.
    const QRect pixels(QPoint(device.left() / factor, device.top() / factor),
                       QPoint(device.right() / factor, device.bottom() / factor));
    const auto [firstColumn, lastColumn] =
        Span(board_.Lefts, board_.Tile.width(), pixels.left(), pixels.right());
    const auto [firstRow, lastRow] = Span(board_.Tops, board_.Tile.height(), pixels.top(), pixels.bottom());
    const QRect area(QPoint(0, 0), area_);
    const QRect strip = tiles_.Picture().rect();
    const int n = board_.Size;
    bool markerDrawn = !board_.HasMarker;
    const auto drawMarker = [&] {
        PutCircle(target, origin, factor, device, board_.Marker.CentreX, board_.Marker.CentreY,
                  board_.Marker.Radius,
                  QColor(board_.Marker.Outline.Red, board_.Marker.Outline.Green, board_.Marker.Outline.Blue),
                  board_.MarkerFill);
        markerDrawn = true;
    };
    for (int column = firstColumn; column < lastColumn; ++column) {
        for (int row = firstRow; row < lastRow; ++row) {
            if (!markerDrawn &&
                (column > board_.MarkerColumn || (column == board_.MarkerColumn && row > board_.MarkerRow))) {
                drawMarker();
            }
            const std::int16_t value = board_.Values[static_cast<std::size_t>(row) * n + column];
            if (value != GoalCell) {
                Blit(target, origin, factor, device,
                     CutPixels(CellRect(column, row), Source(value), strip, area));
            }
            if (column == board_.MarkerColumn && row == board_.MarkerRow) {
                drawMarker();
            }
        }
    }
    if (!markerDrawn) {
        drawMarker();
    }
}

void BoardDrawing::Render(QImage& target, QPoint origin, int factor) const
{
    target.fill(Qt::black);
    const QRect device = QRect(origin, target.size()) & QRect(QPoint(0, 0), area_ * factor);
    if (device.isEmpty()) {
        return;
    }
    if (hasBoard_) {
        RenderBoard(target, origin, factor, device);
    }
    for (const Call& call : calls_) {
        if (call.IsCircle) {
            PutCircle(target, origin, factor, device, call.CentreX, call.CentreY, call.Radius, call.Outline,
                      call.Fill);
        } else {
            Blit(target, origin, factor, device, call.Copy);
        }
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
