#include "BoardView.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vrangsti {

namespace {

// The view's frame: a plain line one device pixel wide on each side.
constexpr int FramePixels = 1;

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

void BoardView::Resize()
{
    const int width = scale_.DevicePixelsX(widthTwips_);
    const int height = scale_.DevicePixelsY(heightTwips_);
    if (width > MaxPixels || height > MaxPixels) {
        throw std::length_error("the board is larger than the screen can show");
    }
    const int areaWidth = std::max(0, width - 2 * FramePixels);
    const int areaHeight = std::max(0, height - 2 * FramePixels);
    if (image_.width() != areaWidth || image_.height() != areaHeight) {
        image_ = QImage(areaWidth, areaHeight, QImage::Format_RGB32);
        if (image_.isNull() && areaWidth > 0 && areaHeight > 0) {
            throw std::bad_alloc();
        }
        image_.fill(Qt::black);
    }
    // Whole logical pixels that cover the device pixels of the view.
    const double ratio = scale_.DevicePixelRatio;
    setFixedSize(static_cast<int>(std::ceil(width / ratio)), static_cast<int>(std::ceil(height / ratio)));
}

QPoint BoardView::DevicePoint(float leftTwips, float topTwips) const
{
    return {scale_.DevicePixelsX(leftTwips), scale_.DevicePixelsY(topTwips)};
}

void BoardView::Clear()
{
    image_.fill(Qt::black);
    // Every drawing begins here, and the view repaints only after the event
    // that drew has ended, so one request covers the whole drawing.
    update();
}

void BoardView::CopyTile(const TwipsRect& destination, const TwipsRect& source)
{
    // Plain copy, row by row: source pixels replace destination pixels, with
    // no scaling and no smoothing. Parts outside either picture are cut off.
    const QPoint to = DevicePoint(destination.Left, destination.Top);
    const QPoint from = DevicePoint(source.Left, source.Top);
    const QImage& strip = tiles_.Picture();
    int width = scale_.DevicePixelsX(source.Width);
    int height = scale_.DevicePixelsY(source.Height);
    QRect target(to, QSize(width, height));
    QRect origin(from, QSize(width, height));
    // Clip both rectangles by the same amounts.
    const QRect stripRect = strip.rect();
    const QRect imageRect = image_.rect();
    const int left = std::max({0, stripRect.left() - origin.left(), imageRect.left() - target.left()});
    const int top = std::max({0, stripRect.top() - origin.top(), imageRect.top() - target.top()});
    const int right = std::max({0, origin.right() - stripRect.right(), target.right() - imageRect.right()});
    const int bottom =
        std::max({0, origin.bottom() - stripRect.bottom(), target.bottom() - imageRect.bottom()});
    width -= left + right;
    height -= top + bottom;
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        const uchar* in = strip.constScanLine(origin.top() + top + row) + (origin.left() + left) * 4;
        uchar* out = image_.scanLine(target.top() + top + row) + (target.left() + left) * 4;
        std::memcpy(out, in, rowBytes);
    }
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

void BoardView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // Whole logical pixels may reach a little past the view's device pixels;
    // that sliver belongs to the window around it.
    painter.fillRect(rect(), palette().window());
    const double ratio = scale_.DevicePixelRatio;
    // Work in device pixels, so the retained image lands one to one.
    painter.scale(1.0 / ratio, 1.0 / ratio);
    const int width = scale_.DevicePixelsX(widthTwips_);
    const int height = scale_.DevicePixelsY(heightTwips_);
    painter.fillRect(QRect(0, 0, width, height), Qt::black);
    painter.drawImage(QPoint(FramePixels, FramePixels), image_);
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
