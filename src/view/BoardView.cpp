#include "BoardView.h"

#include "platform/KeyCode.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace vrangsti {

namespace {

// At a whole device pixel ratio the board is drawn in the widget's pixels,
// each a block of device pixels; else in device pixels.
int WholeRatio(double ratio)
{
    const double whole = std::round(ratio);
    return whole >= 1.0 && std::abs(ratio - whole) < 1e-9 ? static_cast<int>(whole) : 1;
}

PixelScale BoardScaleOf(const ScreenScale& scale)
{
    return scale.Device.Times(WholeRatio(scale.DevicePixelRatio));
}

}  // namespace

BoardView::BoardView(QWidget* parent, const TileStrip& tiles, ScreenScale scale)
    : QWidget(parent),
      scale_(scale),
      factor_(WholeRatio(scale.DevicePixelRatio)),
      drawing_(tiles, BoardScaleOf(scale))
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

QRect BoardView::DeviceRect() const
{
    return {QPoint(0, 0), ViewPixelSize(drawing_.Scale(), widthTwips_, heightTwips_) * factor_};
}

void BoardView::Resize()
{
    // Whole logical pixels that cover the device pixels of the view; the
    // drawing takes the new area at its next clear.
    drawing_.SetNextArea(DrawingArea(drawing_.Scale(), widthTwips_, heightTwips_));
    setFixedSize(scale_.LogicalCover(DeviceRect()).size());
}

QRect BoardView::Logical(const QRect& areaPixels) const
{
    const QRect device((areaPixels.topLeft() + QPoint(FramePixels, FramePixels)) * factor_,
                       areaPixels.size() * factor_);
    return scale_.LogicalCover(device);
}

void BoardView::Repaint()
{
    // Only what changed: on a key press the marker's old and new place.
    BoardDrawing::Changes changes = drawing_.TakeChanges();
    if (changes.Whole) {
        update();
        return;
    }
    QRegion region;
    for (const QRect& rect : changes.Region) {
        region += Logical(rect);
    }
    update(region);
}

void BoardView::Clear()
{
    drawing_.Clear();
    Repaint();
}

void BoardView::CopyTile(const TwipsRect& destination, const TwipsRect& source)
{
    drawing_.CopyTile(destination, source);
    Repaint();
}

void BoardView::Circle(float centreX, float centreY, float radius, Rgb outline)
{
    drawing_.Circle(centreX, centreY, radius, outline);
    Repaint();
}

void BoardView::DrawBoard(const BoardPicture& picture)
{
    drawing_.DrawBoard(picture);
    Repaint();
}

QRect BoardView::PlayerCell() const
{
    const std::optional<QRect> cell = drawing_.PlayerCell();
    return cell ? Logical(*cell) : QRect();
}

void BoardView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect view = DeviceRect();
    // Whole logical pixels may reach a little past the view's device pixels;
    // that sliver belongs to the window around it.
    const QRegion sliver = event->region() - scale_.LogicalCover(view).adjusted(1, 1, -1, -1);
    for (const QRect& rect : sliver) {
        painter.fillRect(rect, palette().window());
    }
    // Work in device pixels, so the pixels land one to one.
    const double ratio = scale_.DevicePixelRatio;
    painter.scale(1.0 / ratio, 1.0 / ratio);
    // Only what is exposed is made, rectangle by rectangle, in device pixels,
    // into pixels kept from one paint to the next: after a step that is the
    // marker's old and new place, on a board larger than the screen never
    // more than the part in sight. The frame is the black that Render
    // leaves round the drawing area.
    const QPoint corner(FramePixels * factor_, FramePixels * factor_);
    for (const QRect& rect : event->region()) {
        const QRect exposed = scale_.DeviceCover(rect) & view;
        if (exposed.isEmpty()) {
            continue;
        }
        const std::size_t pixels = static_cast<std::size_t>(exposed.width()) * exposed.height();
        if (scratch_.size() < pixels) {
            scratch_.assign(pixels, 0);
        }
        QImage part(reinterpret_cast<uchar*>(scratch_.data()), exposed.width(), exposed.height(),
                    exposed.width() * 4, QImage::Format_RGB32);
        drawing_.Render(part, exposed.topLeft() - corner, factor_);
        painter.drawImage(exposed.topLeft(), part);
    }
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
