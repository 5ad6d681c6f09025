// Both windows of the game keep the one size the game gives them, whatever
// the desktop offers or does, and are fitted anew when what they are fitted
// to changes: the monitor they are on, its free area or its ratio.
#pragma once

#include <QDeadlineTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <functional>
#include <optional>

class QScreen;
class QWidget;
class QWindow;

namespace vrangsti {

// The placement of one window. It hears what really changed from Qt's
// signals (monitors added and removed, a monitor's geometry, free area and
// dots per inch, the window's own screen, its state) and from the window's
// own moves and sizes, and answers each change with one fit, run once the
// window system's handling of it has run through: the one timer here.
class FixedWindow : public QObject {
public:
    enum class State {
        Unframed,          // shown, waiting for the window manager's first placement
        Resting,           // at its own size, where it was placed or the player put it
        Stretched,         // maximised or fullscreen by an X window manager: being put back
        HeldByCompositor,  // a Wayland compositor's size, until it gives the normal state back
    };
    // A first placement may put a window wholly on its monitor though its
    // size stays; any other fit moves it only where its size changes.
    enum class Occasion { FirstPlacement, Change };
    // Sizes the window with Hold and, where the size changed, places it.
    using Fit = std::function<void(Occasion)>;

    FixedWindow(QWidget& window, Fit fit);

    State Now() const { return state_; }
    // Whether a fit may change the window now: not while it is stretched or
    // held to a compositor's size.
    bool MayFit() const { return state_ == State::Unframed || state_ == State::Resting; }
    // The window's inside size from now on, and where `corner` is given,
    // its frame's top left corner; true when the size changed.
    bool Hold(QSize inside, std::optional<QPoint> corner = std::nullopt);
    // The window manager's frame round the inside area; nothing until the
    // window is framed.
    QMargins Frame() const;
    // The monitor Qt has the window on, whose ratio it is drawn at: the one
    // under the middle of its inside area, which is the one it mostly lies
    // on.
    QScreen* Monitor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch();
    void WatchScreen(QScreen* screen);
    void StateChanged(Qt::WindowState state);
    void Soon();
    void Settle();
    void PutBack(Qt::WindowStates states);
    bool HasOwnSize() const;
    bool SentBack() const;
    bool Held();
    QPoint Corner() const;
    // Takes the window's place as the player's, with the frame round it
    // (nothing where it is not known yet).
    void Remember(QMargins frame);

    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
    Fit fit_;
    State state_ = State::Unframed;
    bool firstPlacement_ = false;
    bool minimised_ = false;  // by the game's own title bar
    // Looks at the window on its way back from a maximise: in a row in
    // place, and in all.
    int looks_ = 0;
    int allLooks_ = 0;
    QTimer soon_;
    // The inside area's corner where the window last rested at its own
    // size, and the frame round it then.
    QPoint place_;
    QMargins frameAtPlace_;
    bool placeKnown_ = false;
    // Whether the window has been seen in a frame of the window manager's
    // since it was placed.
    bool framed_ = false;
    QSize held_;
    // The device pixel ratio at which the window manager was last told the
    // window's fixed size, which goes to it in device pixels.
    double heldRatio_ = 0.0;
    // The monitor of the last fit, the inside area's corner in device pixels
    // when it began, and whether it changed the window's size.
    QPointer<QScreen> fittedOn_;
    QPoint cornerAtFit_;
    bool fitResized_ = false;
    // While the window is held across a border, the time between two fits
    // tried again (0 while it is not held), and when the next one is due.
    int heldLookMs_ = 0;
    QDeadlineTimer nextHeldLook_;
};

// Asks for a title bar with the close button only and for a fixed size,
// and gives the window its placement, which `fit` sizes and places. Call it
// before the window is first shown.
FixedWindow& MakeFixedWithCloseButtonOnly(QWidget& window, FixedWindow::Fit fit);

}  // namespace vrangsti
