#include "FixedWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vrangsti {

namespace {

constexpr Qt::WindowStates Stretched = Qt::WindowMaximized | Qt::WindowFullScreen;

// Watches one window. Some X window managers maximise or fullscreen a
// window that asks for a fixed size (fluxbox's keys, a pager, wmctrl), and
// some obey another program's resize request; the window answers by taking
// its state, size and place back. On Wayland the requests come from Qt's
// own title bar, and the compositor must be answered as it asks.
class FixedSizeKeeper : public QObject {
public:
    explicit FixedSizeKeeper(QWidget& window) : QObject(&window), window_(&window)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_) {
            return false;
        }
        switch (event->type()) {
            case QEvent::Show:
                WatchStates();
                break;
            case QEvent::Move:
                // Moving is the player's right; a move that comes with a size
                // not the window's own, or while the window is being put
                // back, is part of a maximise and not kept.
                if (HasOwnSize() && (window_->windowState() & Stretched) == 0 && pendingRestores_ == 0) {
                    place_ = window_->geometry().topLeft();
                    frameAtPlace_ = place_ - window_->pos();
                    placeKnown_ = true;
                }
                break;
            case QEvent::Resize:
                if (obeying_) {
                    TakeBackFromCompositor();
                } else if (!HasOwnSize()) {
                    RestoreSoon();
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    bool HasOwnSize() const
    {
        return window_->minimumSize() != window_->maximumSize() || window_->size() == window_->minimumSize();
    }

    // On Wayland the title bar is Qt's, drawn inside the window, and its
    // buttons set the state straight on the window, which asks the
    // compositor at once. No other program can maximise or minimise a
    // Wayland window, so there the request is always the game's own.
    static bool OwnTitleBar() { return QGuiApplication::platformName() == QLatin1String("wayland"); }

    // On the window itself rather than on the widget's events, to hear of
    // the title bar's requests in the moment they are made.
    void WatchStates()
    {
        QWindow* handle = window_->windowHandle();
        if (handle == nullptr || watched_ == handle) {
            return;
        }
        watched_ = handle;
        connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if ((state & Stretched) != 0 && OwnTitleBar()) {
                ObeyCompositor();
            } else if ((state & Stretched) != 0) {
                watched_->setWindowStates(Qt::WindowNoState);
                RestoreSoon();
            } else if (state == Qt::WindowMinimized && OwnTitleBar()) {
                // Only the game's own title bar minimises a window on
                // Wayland, and there nothing may bring it back: shown anew,
                // the window is mapped again.
                QTimer::singleShot(0, window_, [window = window_] {
                    window->hide();
                    window->show();
                    window->activateWindow();
                });
            }
        });
    }

    // A Wayland compositor that has been asked to maximise a window sizes it
    // to the screen, and ends the program whose next picture has another
    // size. So the window takes the size it is given, asks to be normal
    // again, and takes its own size back once the compositor gives it the
    // normal state.
    void ObeyCompositor()
    {
        if (!obeying_) {
            obeying_ = true;
            ownSize_ = window_->minimumSize();
            window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }

    void TakeBackFromCompositor()
    {
        if (window_->size() != ownSize_) {
            QTimer::singleShot(0, this, [this] { watched_->setWindowStates(Qt::WindowNoState); });
        } else if ((window_->windowState() & Stretched) == 0) {
            obeying_ = false;
            window_->setFixedSize(ownSize_);
        }
    }

    void RestoreSoon()
    {
        // Once the desktop's own handling of the change has run through,
        // and once more a little later: a window manager that takes the
        // frame away from a fullscreen window gives it back only after the
        // state is cleared, and a move made while the frame was away would
        // leave the corner off by the frame's width.
        pendingRestores_ += 2;
        QTimer::singleShot(0, this, [this] { Restore(); });
        QTimer::singleShot(RecheckMs, this, [this] { Restore(); });
    }

    void Restore()
    {
        --pendingRestores_;
        if ((window_->windowState() & Stretched) != 0) {
            window_->setWindowState(window_->windowState() & ~Stretched);
        }
        if (placeKnown_) {
            // The frame's corner where it was. Where the window was not yet
            // framed when it was placed, the frame it has now is the one.
            const QPoint frameNow = window_->geometry().topLeft() - window_->pos();
            const QPoint corner = place_ - (frameAtPlace_.isNull() ? frameNow : frameAtPlace_);
            if (window_->pos() != corner) {
                window_->move(corner);
            }
        }
        if (!HasOwnSize()) {
            window_->resize(window_->minimumSize());
        }
    }

    static constexpr int RecheckMs = 300;

    QPointer<QWidget> window_;
    QPointer<QWindow> watched_;
    // The inside area's corner, and how far it lay from the frame's.
    QPoint place_;
    QPoint frameAtPlace_;
    bool placeKnown_ = false;
    int pendingRestores_ = 0;
    // On Wayland, between a maximise and the window's own size again.
    bool obeying_ = false;
    QSize ownSize_;
};

}  // namespace

void MakeFixedWithCloseButtonOnly(QWidget& window)
{
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    new FixedSizeKeeper(window);
}

}  // namespace vrangsti
