#include "BoardView.h"

#include "platform/KeyCode.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <new>

#include <sys/mman.h>
#include <sys/resource.h>

namespace vrangsti {

namespace {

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
    : QWidget(parent), image_(tiles, scale.Widget)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.ViewResized = [this] { Resize(); };
    image_.Changed = [this] { update(); };
    image_.PictureMade = [this] { EnsureRoomToShow(window()->size() * devicePixelRatioF()); };
    image_.PlayerDrawn = [this](const TwipsRect& cell) {
        if (PlayerDrawn) {
            PlayerDrawn(image_.ViewPixels(cell));
        }
    };
}

void BoardView::Resize()
{
    setFixedSize(image_.ViewPixels());
}

void BoardView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only what is exposed: on a board larger than the screen that is the
    // part in sight.
    painter.setClipRegion(event->region());
    // The picture is in widget pixels; at a device pixel ratio of 2 each of
    // its pixels becomes a block of 2 x 2, copied, never smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(QRect(QPoint(0, 0), image_.ViewPixels()) & event->rect(), Qt::black);
    const QImage& pixels = image_.Pixels();
    const QPoint corner(BoardImage::FramePixels, BoardImage::FramePixels);
    const QRect picture = QRect(corner, pixels.size()) & event->rect();
    painter.drawImage(picture.topLeft(), pixels, picture.translated(-corner));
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
