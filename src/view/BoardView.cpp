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

bool BoardView::PaintInPlace(QPainter& painter, const QRegion& region) const
{
    // Where the painter draws on an image of 32-bit pixels (the window's
    // buffer) at the board's own factor and a whole-pixel offset, the pixels
    // are made right where they show: a part made elsewhere first has to be
    // copied in, which on a load is a whole window's worth of pixels, and the
    // first paint of a large area took new memory for its band on top. Only
    // within the painter's own clip, so nothing beside the view is touched.
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) {
        return false;
    }
    auto* image = static_cast<QImage*>(device);
    const QTransform& toDevice = painter.deviceTransform();
    const QRegion clip = engine->systemClip();
    const bool plain =
        (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied) &&
        image->isDetached() && !clip.isEmpty() && toDevice.type() <= QTransform::TxScale &&
        toDevice.m11() == factor_ && toDevice.m22() == factor_ &&
        toDevice.dx() == std::floor(toDevice.dx()) && toDevice.dy() == std::floor(toDevice.dy());
    if (!plain) {
        return false;
    }
    const QPoint shift(static_cast<int>(toDevice.dx()), static_cast<int>(toDevice.dy()));
    const QPoint corner = QPoint(FramePixels, FramePixels) * factor_;
    uchar* const bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (const QRect& rect : region) {
        const QRect exposed = rect & ViewRect();
        if (exposed.isEmpty()) {
            continue;
        }
        const QRect onDevice(exposed.topLeft() * factor_ + shift, exposed.size() * factor_);
        for (const QRect& allowed : clip) {
            const QRect part = onDevice & allowed & image->rect();
            if (part.isEmpty()) {
                continue;
            }
            QImage pixels(bits + part.y() * stride + part.x() * 4, part.width(), part.height(), stride,
                          image->format());
            drawing_.Render(pixels, part.topLeft() - shift - corner, factor_);
        }
    }
    return true;
}

void BoardView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (PaintInPlace(painter, event->region())) {
        return;
    }
    // Elsewhere (at a ratio the player forced to a fraction, where Qt scales
    // the widget's pixels, or into a picture of the widget) the pixels are
    // made apart and drawn in. Either way only what is exposed is made,
    // rectangle by rectangle, in device pixels: after a step that is the
    // marker's old and new place, on a board larger than the screen never
    // more than the part in sight. Apart, a large rectangle is made band by
    // band into the same few rows of pixels, so the paint never holds a
    // second window's worth of them beside Qt's own buffer.
    // The frame is the black that Render leaves round the drawing area.
    const QPoint corner(FramePixels, FramePixels);
    for (const QRect& rect : event->region()) {
        const QRect exposed = rect & ViewRect();
        if (exposed.isEmpty()) {
            continue;
        }
        const int width = exposed.width() * factor_;
        const int bandRows = std::clamp(BandBytes / (width * 4) / factor_, 1, exposed.height());
        const std::size_t pixels = static_cast<std::size_t>(width) * bandRows * factor_;
        if (scratch_.size() < pixels) {
            scratch_.assign(pixels, 0);
        }
        for (int top = exposed.top(); top <= exposed.bottom(); top += bandRows) {
            const QRect band(exposed.left(), top, exposed.width(),
                             std::min(bandRows, exposed.bottom() + 1 - top));
            QImage part(reinterpret_cast<uchar*>(scratch_.data()), width, band.height() * factor_, width * 4,
                        QImage::Format_RGB32);
            drawing_.Render(part, (band.topLeft() - corner) * factor_, factor_);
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
