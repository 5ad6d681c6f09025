#include "BoardView.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <sys/mman.h>
#include <sys/resource.h>

namespace vrangsti {

namespace {

// The view's frame: a plain line one device pixel wide on each side.
constexpr int FramePixels = 1;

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

// Beside its picture, a board on the screen takes the window's buffer (and
// a copy of it on its way to the X server) and the stacks of the threads
// that Qt's painting starts, one per core, each with room for the stack
// limit. Painting that cannot have them leaves the window unpainted for
// good, never failing where the game could see it; so a load that would
// leave no room for them fails instead. The room is only reserved and
// given back, never touched.
void EnsureRoomToShow(QSize windowPixels)
{
    constexpr std::size_t MiB = 1024 * 1024;
    rlimit stack{};
    std::size_t stackBytes = 8 * MiB;
    if (::getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY) {
        stackBytes = static_cast<std::size_t>(stack.rlim_cur);
    }
    const std::size_t windowBytes =
        static_cast<std::size_t>(windowPixels.width()) * static_cast<std::size_t>(windowPixels.height()) * 4;
    const std::size_t bytes =
        2 * windowBytes + static_cast<std::size_t>(std::max(1, QThread::idealThreadCount())) * stackBytes +
        32 * MiB;  // the rest of a drawing and of the message box
    void* room = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        throw std::bad_alloc();
    }
    ::munmap(room, bytes);
}

}  // namespace

BoardView::BoardView(QWidget* parent, const TileStrip& tiles, ScreenScale scale)
    : QWidget(parent), tiles_(tiles), scale_(scale)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardView::SetWidthTwips(float twips)
{
    widthTwips_ = twips;
    Resize();
}

void BoardView::SetHeightTwips(float twips)
{
    heightTwips_ = twips;
    Resize();
}

QSize BoardView::AreaSize() const
{
    return {std::max(0, scale_.DevicePixelsX(widthTwips_) - 2 * FramePixels),
            std::max(0, scale_.DevicePixelsY(heightTwips_) - 2 * FramePixels)};
}

void BoardView::Resize()
{
    const QSize area = AreaSize();
    if (static_cast<double>(area.width()) * area.height() * 4 > static_cast<double>(MaxPictureBytes)) {
        throw std::length_error("the board's picture would take more memory than the game allows");
    }
    // Whole logical pixels that cover the device pixels of the view.
    const double ratio = scale_.DevicePixelRatio;
    setFixedSize(static_cast<int>(std::ceil(scale_.DevicePixelsX(widthTwips_) / ratio)),
                 static_cast<int>(std::ceil(scale_.DevicePixelsY(heightTwips_) / ratio)));
}

void BoardView::MakePicture()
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
    try {
        const double ratio = scale_.DevicePixelRatio;
        EnsureRoomToShow(window()->size() * ratio);
    } catch (const std::bad_alloc&) {
        image_ = QImage();  // the load fails, and the message needs the room
        throw;
    }
}

QRect BoardView::ViewRect(const TwipsRect& rect) const
{
    // Device pixels from the drawing area's corner, inside the frame; then
    // the widget's logical pixels that cover them.
    const QPoint topLeft = DevicePoint(rect.Left, rect.Top) + QPoint(FramePixels, FramePixels);
    const QPoint bottomRight =
        DevicePoint(rect.Left + rect.Width, rect.Top + rect.Height) + QPoint(FramePixels, FramePixels);
    const double ratio = scale_.DevicePixelRatio;
    return {QPoint(static_cast<int>(std::floor(topLeft.x() / ratio)),
                   static_cast<int>(std::floor(topLeft.y() / ratio))),
            QPoint(static_cast<int>(std::ceil(bottomRight.x() / ratio)) - 1,
                   static_cast<int>(std::ceil(bottomRight.y() / ratio)) - 1)};
}

QPoint BoardView::DevicePoint(float leftTwips, float topTwips) const
{
    return {scale_.DevicePixelsX(leftTwips), scale_.DevicePixelsY(topTwips)};
}

QRect BoardView::MarkerBox(const MarkerCircle& marker) const
{
    // Every pixel that the circle with its outline may set, and a little
    // more.
    constexpr int Margin = 2;
    const double x = marker.CentreX / scale_.TwipsPerPixelX;
    const double y = marker.CentreY / scale_.TwipsPerPixelY;
    const double radiusX = marker.Radius / scale_.TwipsPerPixelX;
    const double radiusY = marker.Radius / scale_.TwipsPerPixelY;
    return {QPoint(static_cast<int>(std::floor(x - radiusX)) - Margin,
                   static_cast<int>(std::floor(y - radiusY)) - Margin),
            QPoint(static_cast<int>(std::ceil(x + radiusX)) + Margin,
                   static_cast<int>(std::ceil(y + radiusY)) + Margin)};
}

BoardView::PixelCopy BoardView::Cut(const QRect& target, QPoint from, const QRect& area) const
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

void BoardView::Copy(const PixelCopy& copy)
{
    // Row by row: source pixels replace destination pixels, with no scaling
    // and no smoothing.
    const QImage& strip = tiles_.Picture();
    for (int row = 0; row < copy.Height; ++row) {
        CopyPixels(image_.scanLine(copy.To.y() + row) + copy.To.x() * 4,
                   strip.constScanLine(copy.From.y() + row) + copy.From.x() * 4, copy.Width);
    }
}

void BoardView::Clear()
{
    MakePicture();
    image_.fill(Qt::black);
    // Every drawing begins here, and the view repaints only after the event
    // that drew has ended, so one request covers the whole drawing.
    update();
}

void BoardView::CopyTile(const TwipsRect& destination, const TwipsRect& source)
{
    const QSize size(scale_.DevicePixelsX(source.Width), scale_.DevicePixelsY(source.Height));
    Copy(Cut(QRect(DevicePoint(destination.Left, destination.Top), size),
             DevicePoint(source.Left, source.Top), image_.rect()));
}

void BoardView::Circle(float centreX, float centreY, float radius, Rgb outline)
{
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(outline.Red, outline.Green, outline.Blue));
    pen.setWidth(0);  // one device pixel
    painter.setPen(pen);
    painter.setBrush(fill_);
    const double x = centreX / scale_.TwipsPerPixelX;
    const double y = centreY / scale_.TwipsPerPixelY;
    painter.drawEllipse(QPointF(x, y), radius / scale_.TwipsPerPixelX, radius / scale_.TwipsPerPixelY);
}

void BoardView::DrawBoard(const BoardPicture& picture)
{
    MakePicture();
    const int n = picture.Size();
    const QSize size(scale_.DevicePixelsX(picture.TileWidth()), scale_.DevicePixelsY(picture.TileHeight()));
    // Every copy of the drawing in device pixels, cut exactly as CopyTile
    // cuts it; a goal cell's stays empty.
    std::vector<int> tops(static_cast<std::size_t>(std::max(n, 0)));
    for (int j = 1; j <= n; ++j) {
        tops[j - 1] = scale_.DevicePixelsY(picture.RowTop(j));
    }
    cells_.assign(tops.size() * tops.size(), PixelCopy{});
    for (int i = 1; i <= n; ++i) {
        const int left = scale_.DevicePixelsX(picture.ColumnLeft(i));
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
                           stripBits + (copy.From.y() + offset) * stripLine + copy.From.x() * 4,
                           copy.Width);
                written = std::max(written, copy.To.x() + copy.Width);
            }
        }
        if (written < width) {
            std::memcpy(row + written, black_.data(), static_cast<std::size_t>(width - written) * 4);
        }
    }
    update();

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
}

void BoardView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only what is exposed: on a board larger than the screen that is the
    // part in sight.
    painter.setClipRegion(event->region());
    // Whole logical pixels may reach a little past the view's device pixels;
    // that sliver belongs to the window around it.
    painter.fillRect(event->rect(), palette().window());
    const double ratio = scale_.DevicePixelRatio;
    // Work in device pixels, so the retained image lands one to one.
    painter.scale(1.0 / ratio, 1.0 / ratio);
    const QRect exposed(QPoint(static_cast<int>(std::floor(event->rect().left() * ratio)),
                               static_cast<int>(std::floor(event->rect().top() * ratio))),
                        QPoint(static_cast<int>(std::ceil((event->rect().right() + 1) * ratio)),
                               static_cast<int>(std::ceil((event->rect().bottom() + 1) * ratio))));
    const QRect view(0, 0, scale_.DevicePixelsX(widthTwips_), scale_.DevicePixelsY(heightTwips_));
    painter.fillRect(view & exposed, Qt::black);
    const QRect picture = QRect(QPoint(FramePixels, FramePixels), image_.size()) & exposed;
    painter.drawImage(picture.topLeft(), image_, picture.translated(-FramePixels, -FramePixels));
}

void BoardView::keyPressEvent(QKeyEvent* event)
{
    if (KeyDown) {
        KeyDown(VirtualKeyCode(*event));
    }
    event->accept();
}

bool BoardView::focusNextPrevChild(bool /*next*/)
{
    // Tab is a key like any other here: the view is the only control that
    // takes the focus.
    return false;
}

}  // namespace vrangsti
