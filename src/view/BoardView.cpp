#include "BoardView.h"

#include "platform/KeyCode.h"

#include <QKeyEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vrangsti {

namespace {

// At a whole device pixel ratio f each of the board's pixels, which are the
// widget's, is made as a block of f x f device pixels; at a ratio the
// player forced to a fraction, Qt scales the widget pixels itself.
int WholeRatio(double ratio)
{
    const double whole = std::round(ratio);
    return whole >= 1.0 && std::abs(ratio - whole) < 1e-9 ? static_cast<int>(whole) : 1;
}

// The most pixels made at a time, in bytes: 2 MiB, 136 rows of a screen
// 3840 pixels wide, beside the 32 MiB of that window's own buffer.
constexpr int BandBytes = 2 * 1024 * 1024;

}  // namespace

BoardView::BoardView(QWidget* parent, const TileStrip& tiles, ScreenScale scale)
    : QWidget(parent),
      factor_(WholeRatio(scale.DevicePixelRatio)),
      screen_(scale.Widget),
      drawing_(tiles, scale.Widget)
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

float BoardView::WidthTwips() const
{
    return static_cast<float>(ScreenTwipsX(screen_, drawing_.Scale(), widthTwips_));
}

float BoardView::HeightTwips() const
{
    return static_cast<float>(ScreenTwipsY(screen_, drawing_.Scale(), heightTwips_));
}

QRect BoardView::ViewRect() const
{
    return {QPoint(0, 0), ViewPixelSize(drawing_.Scale(), widthTwips_, heightTwips_)};
}

void BoardView::Resize()
{
    // Only a load sizes the view (and the window once, before the first):
    // the next drawing brings the load's cells, and takes the new area.
    drawing_.NextLoad(DrawingArea(drawing_.Scale(), widthTwips_, heightTwips_));
    setFixedSize(ViewRect().size());
}

QRect BoardView::InView(const QRect& areaPixels) const
{
    return areaPixels.translated(FramePixels, FramePixels);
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
        region += InView(rect);
    }
    update(region);
}

void BoardView::DrawBoard(const BoardPicture& picture)
{
    drawing_.DrawBoard(picture);
    Repaint();
}

QRect BoardView::PlayerCell() const
{
    const std::optional<QRect> cell = drawing_.PlayerCell();
    return cell ? InView(*cell) : QRect();
}

namespace {

// The image the painter paints into when it is the window's buffer (or any
// image) of 32-bit pixels at the view's own whole ratio, with nothing but
// that scale and a shift by whole pixels between the view's pixels and it;
// null otherwise (a fractional ratio, another kind of pixels, a pixmap, an
// image shared with another, which setting a pixel would copy first).
QImage* ImageUnder(QPainter& painter, int factor)
{
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    const QTransform toDevice = painter.deviceTransform();
    const bool plain = toDevice.type() <= QTransform::TxScale && toDevice.m11() == factor &&
                       toDevice.m22() == factor && toDevice.dx() == std::round(toDevice.dx()) &&
                       toDevice.dy() == std::round(toDevice.dy());
    const bool opaque32 =
        image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied;
    return plain && opaque32 && image->isDetached() ? image : nullptr;
}

}  // namespace

void BoardView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only what is exposed is made, rectangle by rectangle, in device pixels:
    // after a step that is the marker's old and new place, on a board larger
    // than the screen never more than the part in sight. A large rectangle
    // is made band by band, each band's pixels still in the cache when its
    // tiles are copied over its black. Where the painter paints into an
    // image of the view's pixels, which is the window's buffer when the
    // window system asks for the paint, the bands are made straight into
    // it: made apart and then drawn there, a scroll, which paints the part
    // in sight whole, wrote each pixel twice. Elsewhere they are made into
    // the same few rows of pixels one after the other, so the paint never
    // holds a second window's worth of them beside Qt's own buffer. The
    // frame is the black that Render leaves round the drawing area.
    const QPoint corner(FramePixels, FramePixels);
    // Made straight into the buffer, pixels go only where Qt lets this
    // widget paint (in device pixels), so nothing beside the view is
    // touched; a paint with no such bounds makes its bands apart.
    QImage* buffer = ImageUnder(painter, factor_);
    const QRegion allowed = buffer != nullptr ? painter.paintEngine()->systemClip() : QRegion();
    if (allowed.isEmpty()) {
        buffer = nullptr;
    }
    for (const QRect& rect : event->region()) {
        const QRect exposed = rect & ViewRect();
        if (exposed.isEmpty()) {
            continue;
        }
        const int width = exposed.width() * factor_;
        const int bandRows = std::clamp(BandBytes / (width * 4) / factor_, 1, exposed.height());
        for (int top = exposed.top(); top <= exposed.bottom(); top += bandRows) {
            const QRect band(exposed.left(), top, exposed.width(),
                             std::min(bandRows, exposed.bottom() + 1 - top));
            const QPoint origin = (band.topLeft() - corner) * factor_;
            if (buffer != nullptr) {
                const QRect mapped = painter.deviceTransform().mapRect(band);
                for (const QRect& clip : allowed) {
                    const QRect device = mapped & clip & buffer->rect();
                    if (device.isEmpty()) {
                        continue;
                    }
                    const qsizetype stride = buffer->bytesPerLine();
                    QImage part(buffer->bits() + device.y() * stride + device.x() * qsizetype{4},
                                device.width(), device.height(), stride, buffer->format());
                    drawing_.Render(part, origin + (device.topLeft() - mapped.topLeft()), factor_);
                }
                continue;
            }
            const std::size_t pixels = static_cast<std::size_t>(width) * bandRows * factor_;
            if (scratch_.size() < pixels) {
                scratch_.assign(pixels, 0);
            }
            QImage part(reinterpret_cast<uchar*>(scratch_.data()), width, band.height() * factor_, width * 4,
                        QImage::Format_RGB32);
            drawing_.Render(part, origin, factor_);
            part.setDevicePixelRatio(factor_);
            painter.drawImage(band.topLeft(), part);
        }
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
