#include "BoardImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

namespace vrangsti {

namespace {

// Copies `count` pixels. A whole tile row, by far the most common, is a
// copy of known length that the compiler does without a call.
inline void CopyPixels(uchar* to, const uchar* from, int count)
{
    if (count == TilePixelWidth) {
        std::memcpy(to, from, TilePixelWidth * 4);
    } else {
        std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
    }
}

}  // namespace

BoardImage::BoardImage(const TileStrip& tiles, PixelScale scale) : tiles_(tiles), scale_(scale) {}

float BoardImage::TileStripHeight() const
{
    return static_cast<float>(scale_.TwipsY(tiles_.Rows()));
}

void BoardImage::SetBoardViewWidth(float twips)
{
    viewWidth_ = twips;
    CheckBudget();
    if (ViewResized) {
        ViewResized();
    }
}

void BoardImage::SetBoardViewHeight(float twips)
{
    viewHeight_ = twips;
    CheckBudget();
    if (ViewResized) {
        ViewResized();
    }
}

void BoardImage::SetMainWindowWidth(float twips)
{
    windowWidth_ = twips;
    if (WindowResized) {
        WindowResized();
    }
}

void BoardImage::SetMainWindowHeight(float twips)
{
    windowHeight_ = twips;
    if (WindowResized) {
        WindowResized();
    }
}

QSize BoardImage::ViewPixels() const
{
    return {scale_.WholePixelsX(viewWidth_), scale_.WholePixelsY(viewHeight_)};
}

QSize BoardImage::AreaSize() const
{
    const QSize view = ViewPixels();
    return {std::max(0, view.width() - 2 * FramePixels), std::max(0, view.height() - 2 * FramePixels)};
}

void BoardImage::CheckBudget() const
{
    const QSize area = AreaSize();
    if (static_cast<double>(area.width()) * area.height() * 4 > static_cast<double>(MaxPictureBytes)) {
        throw std::length_error("the board's picture would take more memory than the game allows");
    }
}

void BoardImage::MakePicture()
{
    const QSize area = AreaSize();
    if (image_.size() == area) {
        return;
    }
    // The old picture goes first, so the two are never held together.
    image_ = QImage();
    image_ = QImage(area, QImage::Format_RGB32);
    if (image_.isNull() && !area.isEmpty()) {
        throw std::bad_alloc();
    }
    if (PictureMade) {
        try {
            PictureMade();
        } catch (...) {
            image_ = QImage();  // the load fails, and its message needs the room
            throw;
        }
    }
}

QRect BoardImage::ViewPixels(const TwipsRect& rect) const
{
    const QPoint frame(FramePixels, FramePixels);
    return {DevicePoint(rect.Left, rect.Top) + frame,
            DevicePoint(rect.Left + rect.Width, rect.Top + rect.Height) + frame - QPoint(1, 1)};
}

QPoint BoardImage::DevicePoint(float leftTwips, float topTwips) const
{
    return {scale_.WholePixelsX(leftTwips), scale_.WholePixelsY(topTwips)};
}

QRect BoardImage::MarkerBox(const MarkerCircle& marker) const
{
    // Every pixel that the circle with its outline may set, and a little
    // more.
    constexpr int Margin = 2;
    const double x = scale_.PixelsX(marker.CentreX);
    const double y = scale_.PixelsY(marker.CentreY);
    const double radiusX = scale_.PixelsX(marker.Radius);
    const double radiusY = scale_.PixelsY(marker.Radius);
    return {QPoint(static_cast<int>(std::floor(x - radiusX)) - Margin,
                   static_cast<int>(std::floor(y - radiusY)) - Margin),
            QPoint(static_cast<int>(std::ceil(x + radiusX)) + Margin,
                   static_cast<int>(std::ceil(y + radiusY)) + Margin)};
}

BoardImage::PixelCopy BoardImage::Cut(const QRect& target, QPoint from, const QRect& area) const
{
    // Both rectangles lose the same amounts: whatever lies outside the strip
    // or outside the given area of the image.
    const QRect origin(from, target.size());
    const QRect strip = tiles_.Picture().rect();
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

void BoardImage::Copy(const PixelCopy& copy)
{
    // Row by row: source pixels replace destination pixels, with no scaling
    // and no smoothing.
    const QImage& strip = tiles_.Picture();
    for (int row = 0; row < copy.Height; ++row) {
        CopyPixels(image_.scanLine(copy.To.y() + row) + copy.To.x() * 4,
                   strip.constScanLine(copy.From.y() + row) + copy.From.x() * 4, copy.Width);
    }
}

void BoardImage::Clear()
{
    MakePicture();
    image_.fill(Qt::black);
    // Every drawing begins here, and the view repaints only after the event
    // that drew has ended, so one request covers the whole drawing.
    if (Changed) {
        Changed();
    }
}

void BoardImage::CopyTile(const TwipsRect& destination, const TwipsRect& source)
{
    const QSize size(scale_.WholePixelsX(source.Width), scale_.WholePixelsY(source.Height));
    Copy(Cut(QRect(DevicePoint(destination.Left, destination.Top), size),
             DevicePoint(source.Left, source.Top), image_.rect()));
}

void BoardImage::Circle(float centreX, float centreY, float radius, Rgb outline)
{
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(outline.Red, outline.Green, outline.Blue));
    pen.setWidth(0);  // one device pixel
    painter.setPen(pen);
    painter.setBrush(fill_);
    const double x = scale_.PixelsX(centreX);
    const double y = scale_.PixelsY(centreY);
    painter.drawEllipse(QPointF(x, y), scale_.PixelsX(radius), scale_.PixelsY(radius));
}

void BoardImage::DrawBoard(const BoardPicture& picture)
{
    MakePicture();
    const int n = picture.Size();
    const QSize size(scale_.WholePixelsX(picture.TileWidth()), scale_.WholePixelsY(picture.TileHeight()));
    // Every copy of the drawing in device pixels, cut exactly as CopyTile
    // cuts it; a goal cell's stays empty.
    std::vector<int> tops(static_cast<std::size_t>(std::max(n, 0)));
    for (int j = 1; j <= n; ++j) {
        tops[j - 1] = scale_.WholePixelsY(picture.RowTop(j));
    }
    cells_.assign(tops.size() * tops.size(), PixelCopy{});
    for (int i = 1; i <= n; ++i) {
        const int left = scale_.WholePixelsX(picture.ColumnLeft(i));
        for (int j = 1; j <= n; ++j) {
            if (picture.HasTile(i, j)) {
                const TwipsRect source = picture.Source(i, j);
                cells_[static_cast<std::size_t>(j - 1) * n + (i - 1)] =
                    Cut(QRect(QPoint(left, tops[j - 1]), size), DevicePoint(source.Left, source.Top),
                        image_.rect());
            }
        }
    }

    // The image row by row from the top, each pixel written once: the black
    // of the clear where no copy comes, what the copies set on that row,
    // for each column its tile rows from the top, as the column order has
    // them. A copy touches no pixel row but its own, so nothing else of the
    // order can matter.
    black_.assign(static_cast<std::size_t>(std::max(image_.width(), 0)), QColor(Qt::black).rgb());
    const QImage& strip = tiles_.Picture();
    const uchar* stripBits = strip.constBits();
    const qsizetype stripLine = strip.bytesPerLine();
    uchar* bits = image_.bits();
    const qsizetype line = image_.bytesPerLine();
    const int width = image_.width();
    const int height = image_.height();
    int first = 0;  // the tile rows [first, last) cross the pixel row y
    int last = 0;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits + y * line);
        while (first < n && tops[first] + size.height() <= y) {
            ++first;
        }
        last = std::max(last, first);
        while (last < n && tops[last] <= y) {
            ++last;
        }
        int written = 0;  // pixels [0, written) of the row hold their colour
        for (int i = 0; i < n; ++i) {
            for (int j = first; j < last; ++j) {
                const PixelCopy& copy = cells_[static_cast<std::size_t>(j) * n + i];
                const int offset = y - copy.To.y();
                if (offset < 0 || offset >= copy.Height) {
                    continue;
                }
                if (copy.To.x() > written) {
                    std::memcpy(row + written, black_.data(),
                                static_cast<std::size_t>(copy.To.x() - written) * 4);
                }
                CopyPixels(reinterpret_cast<uchar*>(row + copy.To.x()),
                           stripBits + (copy.From.y() + offset) * stripLine + copy.From.x() * 4, copy.Width);
                written = std::max(written, copy.To.x() + copy.Width);
            }
        }
        if (written < width) {
            std::memcpy(row + written, black_.data(), static_cast<std::size_t>(width - written) * 4);
        }
    }
    if (Changed) {
        Changed();
    }

    SetFillSolid(picture.Fill());
    if (!picture.HasMarker()) {
        return;
    }
    const MarkerCircle marker = picture.Marker();
    Circle(marker.CentreX, marker.CentreY, marker.Radius, marker.Outline);
    // The tiles copied after the marker cover what it set on them: copied
    // again, in their order, where the marker lies.
    const QRect box = MarkerBox(marker) & image_.rect();
    for (int i = picture.MarkerColumn(); i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            const PixelCopy& copy = cells_[static_cast<std::size_t>(j - 1) * n + (i - 1)];
            if (picture.DrawnAfterMarker(i, j) && copy.Width > 0) {
                Copy(Cut(QRect(copy.To, QSize(copy.Width, copy.Height)), copy.From, box));
            }
        }
    }
    if (PlayerDrawn) {
        PlayerDrawn(picture.Destination(picture.MarkerColumn(), picture.MarkerRow()));
    }
}
}  // namespace vrangsti
