#include "FixedWindow.h"

#include "display/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace vrangsti {

namespace {

constexpr Qt::WindowStates Stretching = Qt::WindowMaximized | Qt::WindowFullScreen;
// How often, and how far apart, a window looks whether it is back in place
// after a maximise or fullscreen: quickly for a second, then, while it has
// not even its own size and state back (a window manager slow to answer on
// a loaded machine), less often for ten more, and no longer, so that a
// desktop that keeps the window stretched has the last word.
constexpr int PutBackLooks = 10;
constexpr int PutBackLookMs = 100;
constexpr int SlowPutBackLooks = 20;
constexpr int SlowPutBackLookMs = 500;
// A window held across the border of two monitors (see Held) tries its fit
// again after a quarter of a second, then after twice as long each time up
// to two seconds, and every two seconds for as long as it is held: let go
// at any time, it is fitted within two seconds.
constexpr int FirstHeldLookMs = 250;
constexpr int LongestHeldLookMs = 2000;

// On Wayland the title bar is Qt's, drawn inside the window, and its
// buttons set the state straight on the window, which asks the compositor
// at once. No other program can maximise or minimise a Wayland window, so
// there the request is always the game's own.
bool OwnTitleBar()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

// A rectangle in the logical pixels of a window on `screen`, in the
// desktop's device pixels: Qt scales each monitor's part of the desktop
// from the monitor's corner.
QRect InDevicePixels(const QRect& logical, const QScreen& screen)
{
    const QPoint origin = screen.geometry().topLeft();
    const double ratio = screen.devicePixelRatio();
    return {origin + (logical.topLeft() - origin) * ratio, logical.size() * ratio};
}

Area AreaOf(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

FixedWindow::FixedWindow(QWidget& window, Fit fit) : QObject(&window), window_(&window), fit_(std::move(fit))
{
    window.installEventFilter(this);
    // Once the window system's own handling of a change has run through:
    // the window's new screen and geometry are known then, and several
    // signals of one change (a monitor's geometry and its free area) give
    // one fit.
    soon_.setSingleShot(true);
    connect(&soon_, &QTimer::timeout, this, &FixedWindow::Settle);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        WatchScreen(screen);
        Soon();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &FixedWindow::Soon);
    for (QScreen* screen : QGuiApplication::screens()) {
        WatchScreen(screen);
    }
}

void FixedWindow::WatchScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &FixedWindow::Soon);
    connect(screen, &QScreen::availableGeometryChanged, this, &FixedWindow::Soon);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &FixedWindow::Soon);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &FixedWindow::Soon);
}

void FixedWindow::Watch()
{
    // On the window itself rather than on the widget's events, to hear of
    // a state request in the moment it is made.
    QWindow* handle = window_->windowHandle();
    if (handle == nullptr || handle_ == handle) {
        return;
    }
    handle_ = handle;
    handle->installEventFilter(this);
    connect(handle, &QWindow::windowStateChanged, this, &FixedWindow::StateChanged);
    connect(handle, &QWindow::screenChanged, this, &FixedWindow::Soon);
}

QMargins FixedWindow::Frame() const
{
    const QRect frame = window_->frameGeometry();
    const QRect inside = window_->geometry();
    const QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(),
                           frame.right() - inside.right(), frame.bottom() - inside.bottom());
    // While the window manager takes a window on anew, Qt can find a frame
    // narrower than the window's inside: not known yet.
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0) {
        return {};
    }
    return margins;
}

QScreen* FixedWindow::Monitor() const
{
    QScreen* screen = window_->screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

bool FixedWindow::HasOwnSize() const
{
    return window_->size() == held_ && (window_->windowState() & Stretching) == 0;
}

bool FixedWindow::Hold(QSize inside, std::optional<QPoint> corner)
{
    held_ = inside;
    // The fixed size goes to the window manager in device pixels, and Qt
    // tells it anew only when the size in logical pixels changes: on a
    // monitor of another ratio the window manager would hold the window to
    // its size on the last one.
    const double ratio = Monitor() != nullptr ? Monitor()->devicePixelRatio() : 1.0;
    const bool newRatio = heldRatio_ != 0.0 && ratio != heldRatio_;
    if (newRatio) {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    heldRatio_ = ratio;
    const bool sized =
        window_->size() != inside || window_->minimumSize() != inside || window_->maximumSize() != inside;
    fitResized_ = fitResized_ || window_->size() != inside;
    if (newRatio && corner.has_value() && window_->size() != inside) {
        // For a new ratio the new size and place in one request: Qt takes
        // the window's monitor from each geometry asked for, and a window
        // resized where it is, to be moved after, went through a geometry
        // whose middle lay on the monitor it came from.
        const QMargins frame = Frame();
        window_->setGeometry(QRect(*corner + QPoint(frame.left(), frame.top()), inside));
        corner.reset();
    }
    if (sized) {
        // setFixedSize resizes only where the limits change.
        window_->setFixedSize(inside);
        if (window_->size() != inside) {
            window_->resize(inside);
        }
    }
    if (corner.has_value() && window_->frameGeometry().topLeft() != *corner) {
        window_->move(*corner);
    }
    return sized;
}

bool FixedWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool shownAnew = (watched == handle_ && event->type() == QEvent::Expose) ||
                           (watched == window_ && event->type() == QEvent::WindowActivate);
    if (shownAnew && state_ == State::Unframed) {
        // Mapped, or given the keyboard: the window manager has framed the
        // window by then, though Qt may hear of the frame only after the
        // window's last move.
        Soon();
        return false;
    }
    if (watched != window_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Show:
            Watch();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (state_ == State::HeldByCompositor) {
                // At a size not its own, the window asks to be normal again;
                // back at its own size in the normal state, the compositor
                // has let it go.
                if (window_->size() != held_) {
                    Soon();
                } else if ((window_->windowState() & Stretching) == 0) {
                    state_ = State::Resting;
                    Hold(held_);
                }
            } else if (state_ == State::Unframed) {
                // Maybe the window manager's first placement. The frame is
                // not asked for here: Qt learns of it only once it has
                // handled the move, and would keep the answer.
                if (event->type() == QEvent::Move && HasOwnSize()) {
                    Remember(QMargins());
                }
                if (window_->isVisible()) {
                    Soon();
                }
            } else if (event->type() == QEvent::Move && HasOwnSize() && state_ == State::Resting) {
                // Moving is the player's right. But a window manager may
                // stretch a window step by step and tell of the state only
                // after the steps: a move that comes while the window
                // itself is stretched, though the widget took its own size
                // back at once, is one of them, and so is one that takes
                // the window's frame away on its way to fullscreen.
                const QMargins frame = Frame();
                if ((handle_ == nullptr || handle_->size() == held_) && (!frame.isNull() || !framed_)) {
                    Remember(frame);
                }
            } else if (window_->isVisible() && (state_ == State::Stretched || !HasOwnSize())) {
                // A size not its own (the desktop's, or a new ratio's), or a
                // step on its way back from a maximise.
                Soon();
            }
            break;
        default:
            break;
    }
    return false;
}

void FixedWindow::StateChanged(Qt::WindowState state)
{
    if ((state & Stretching) != 0 && OwnTitleBar()) {
        // A Wayland compositor that has been asked to maximise a window
        // sizes it to the screen, and ends the program whose next picture
        // has another size. So the window takes the size it is given, asks
        // to be normal again, and takes its own size back once the
        // compositor gives it the normal state.
        if (state_ != State::HeldByCompositor) {
            state_ = State::HeldByCompositor;
            window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        return;
    }
    if (state_ == State::HeldByCompositor) {
        return;  // its sizes tell when the compositor lets it go
    }
    minimised_ = state == Qt::WindowMinimized && OwnTitleBar();
    if ((state & Stretching) != 0) {
        // Some X window managers maximise or fullscreen a window that asks
        // for a fixed size (fluxbox's keys, a pager, wmctrl).
        state_ = State::Stretched;
    }
    Soon();
}

void FixedWindow::Soon()
{
    soon_.start(0);
}

void FixedWindow::Settle()
{
    if (window_ == nullptr || !window_->isVisible()) {
        return;
    }
    const Qt::WindowStates states = window_->windowState();
    if (minimised_) {
        minimised_ = false;
        // Only the game's own title bar minimises a window on Wayland, and
        // there nothing may bring it back: shown anew, the window is mapped
        // again.
        window_->hide();
        window_->show();
        window_->activateWindow();
        return;
    }
    switch (state_) {
        case State::HeldByCompositor:
            if (window_->size() != held_) {
                window_->windowHandle()->setWindowStates(Qt::WindowNoState);
            }
            return;
        case State::Unframed:
            // The first placement comes with the frame; a window manager
            // that draws none has placed the window once it has shown it
            // and given it no frame for a few looks.
            if (Frame().isNull() && (!handle_->isExposed() || ++looks_ < PutBackLooks / 3)) {
                if (handle_->isExposed()) {
                    soon_.start(PutBackLookMs);
                }
                return;
            }
            looks_ = 0;
            firstPlacement_ = true;
            framed_ = !Frame().isNull();
            break;
        case State::Stretched:
            PutBack(states);
            return;
        case State::Resting:
            if (Held()) {
                return;
            }
            break;
    }
    state_ = State::Resting;
    const Occasion occasion = firstPlacement_ ? Occasion::FirstPlacement : Occasion::Change;
    firstPlacement_ = false;
    cornerAtFit_ = Corner();
    fittedOn_ = Monitor();
    fitResized_ = false;
    fit_(occasion);
}

bool FixedWindow::Held()
{
    // Sent back, the window keeps its size until it is moved. The window
    // manager that keeps a dragged window's corner takes the fit's move once
    // the player lets go, and nothing tells the window of that moment: the
    // fit is tried again after a while, each time after longer, and held
    // again where the window is still held, so that a window kept across
    // the border changes its size seldom, not over and over.
    if (!SentBack()) {
        heldLookMs_ = 0;
        return false;
    }
    if (heldLookMs_ == 0) {
        heldLookMs_ = FirstHeldLookMs;
        nextHeldLook_.setRemainingTime(heldLookMs_);
    }
    if (!nextHeldLook_.hasExpired()) {
        soon_.start(static_cast<int>(nextHeldLook_.remainingTime()));
        return true;
    }
    heldLookMs_ = std::min(2 * heldLookMs_, LongestHeldLookMs);
    nextHeldLook_.setRemainingTime(heldLookMs_);
    return false;
}

QPoint FixedWindow::Corner() const
{
    const QScreen* monitor = Monitor();
    return monitor != nullptr ? InDevicePixels(window_->geometry(), *monitor).topLeft() : QPoint();
}

bool FixedWindow::SentBack() const
{
    // On a monitor of another ratio only through the last fit's own resize,
    // where the window manager kept the corner and the move the fit asked
    // for did not happen (as while the player drags the window): fitted
    // here, the window would go back, and be fitted there again, over and
    // over.
    QScreen* now = Monitor();
    if (!fitResized_ || fittedOn_ == nullptr || now == nullptr || now == fittedOn_) {
        return false;
    }
    const QRect inside = InDevicePixels(window_->geometry(), *now);
    const QSize size = held_ * now->devicePixelRatio();
    // A logical pixel on a monitor of ratio 2 is two device pixels: where
    // the window manager has the corner on an odd one, Qt rounds it.
    const QPoint moved = inside.topLeft() - cornerAtFit_;
    const double near = std::max(now->devicePixelRatio(), fittedOn_->devicePixelRatio());
    return std::abs(moved.x()) < near && std::abs(moved.y()) < near &&
           ResizeSendsBack(AreaOf(InDevicePixels(fittedOn_->geometry(), *fittedOn_)),
                           AreaOf(InDevicePixels(now->geometry(), *now)), AreaOf(inside),
                           {size.width(), size.height()});
}

void FixedWindow::PutBack(Qt::WindowStates states)
{
    if ((states & Stretching) != 0) {
        window_->setWindowState(states & ~Stretching);
    }
    // The widget takes a size it asks for as its own at once and hears of
    // the window system's answer only where that differs from the one
    // before: a window manager's late answer to the maximise, come after
    // the widget asked for its own size back, leaves the window stretched
    // while the widget has its own size. The window itself has the window
    // system's last word.
    bool resized = true;
    if (window_->size() != held_) {
        window_->resize(held_);
    } else if (handle_->size() != held_) {
        handle_->resize(held_);
    } else {
        resized = false;
    }
    // Back where the player had it, since a maximise moves the window to the
    // monitor's corner. A window manager that takes the frame away from a
    // fullscreen window gives it back only once the state is cleared, and
    // may then put the window back at a place of its own: nothing tells of
    // either but the window itself, which is looked at again a little later
    // until it has been in place at its own size twice, for a second at
    // most. A window never seen framed is in place without a frame.
    const QMargins frame = Frame();
    framed_ = framed_ || !frame.isNull();
    const bool ownSize = !resized && (window_->windowState() & Stretching) == 0;
    bool inPlace = (!frame.isNull() || !framed_) && (window_->windowState() & Stretching) == 0;
    if (inPlace && placeKnown_) {
        const QMargins around = frameAtPlace_.isNull() ? frame : frameAtPlace_;
        const QPoint corner = place_ - QPoint(around.left(), around.top());
        if (window_->frameGeometry().topLeft() != corner) {
            window_->move(corner);
            inPlace = false;
        }
    }
    looks_ = inPlace && ownSize ? looks_ + 1 : 0;
    ++allLooks_;
    if (looks_ >= 2 || (allLooks_ > PutBackLooks && ownSize) || allLooks_ > PutBackLooks + SlowPutBackLooks) {
        looks_ = 0;
        allLooks_ = 0;
        state_ = State::Resting;
        // What changed while the desktop had the window (a load, its
        // monitor) was not fitted then: it is now.
        Soon();
        return;
    }
    soon_.start(allLooks_ > PutBackLooks ? SlowPutBackLookMs : PutBackLookMs);
}

void FixedWindow::Remember(QMargins frame)
{
    place_ = window_->geometry().topLeft();
    frameAtPlace_ = frame;
    placeKnown_ = true;
    framed_ = framed_ || !frame.isNull();
}

FixedWindow& MakeFixedWithCloseButtonOnly(QWidget& window, FixedWindow::Fit fit)
{
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    return *new FixedWindow(window, std::move(fit));
}

}  // namespace vrangsti
