// A real X display for the tests that need windows: Xvfb with a window
// manager, started for one test and stopped with it. The window manager is
// openbox unless VRANGSTI_WINDOW_MANAGER names another of WindowManagers().
// Every wait here is for a condition, with a time limit (support/Waiting.h).
#pragma once

#include "TestProcesses.h"
#include "Waiting.h"

#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace vrangsti::testing {

class XSession {
public:
    // `dpi` becomes the X resource Xft.dpi, which Qt takes as the screen's
    // dots per inch.
    explicit XSession(int dpi = 96, int width = 1280, int height = 1024);

    // The window managers a session can run: openbox, fluxbox, icewm,
    // kwin_x11, mutter, xfwm4.
    static QStringList WindowManagers();
    QString WindowManager() const { return windowManagerName_; }
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the server and the window manager, and returns once the window
    // manager has framed a first window (a small message of the session's);
    // false with the reason in Error() when that failed.
    bool Start();
    QString Error() const { return error_; }
    QString Display() const { return display_; }

    // The environment for a program on this display: DISPLAY set, and the
    // platform that offscreen tests force taken away again.
    QProcessEnvironment Environment() const;

    // Runs a helper program (xdotool, xwininfo, import) on this display and
    // gives its standard output; empty when it failed.
    QByteArray Run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const;

    // The first visible window whose name matches exactly.
    QString FindWindow(const QString& name) const;  // empty when there is none
    QString WaitForWindow(const QString& name, std::chrono::milliseconds limit = Patience) const;
    bool WaitForNoWindow(const QString& name, std::chrono::milliseconds limit = Patience) const;
    // Whether the window manager has taken the window on: its state set and
    // its frame's extents told.
    bool Framed(const QString& window) const;

    // The window that has the keyboard, as xdotool names windows; keys that
    // xdotool presses go there.
    QString Focus() const;
    // False, with the window that had it last in the log, when the keyboard
    // does not come to `window` within `limit`.
    bool WaitForFocus(const QString& window, std::chrono::milliseconds limit = Patience) const;
    // Asks the window manager to make the window the active one, as a task
    // bar does, and waits until it is shown and has the keyboard; false,
    // with what was last seen in the log, when it does not within `limit`.
    bool Activate(const QString& window, std::chrono::milliseconds limit = Patience) const;
    // Asks the window manager to minimise the window, and waits until it is
    // iconic (its WM_STATE, or hidden in _NET_WM_STATE); false as Activate.
    bool Minimise(const QString& window, std::chrono::milliseconds limit = Patience) const;
    // Presses the keys once `window` has the keyboard; false, pressing none,
    // when it does not get it.
    bool KeysTo(const QString& window, const QStringList& keys) const;

    // What the session knows of a program's windows and of the window
    // manager, for the log of a test that found no window.
    QString Report(qint64 processId) const;
    // Outer frame and inside area of a window, in screen pixels.
    QRect FrameGeometry(const QString& window) const;
    QRect InsideGeometry(const QString& window) const;

    QImage Screenshot() const;

    // Makes the screen show as RandR monitors of the given places, the
    // first on the server's one output, the others on none, as Qt sees two
    // monitors side by side; false when xrandr refuses.
    bool SetMonitors(const QList<QRect>& monitors) const;

    // Removes the RandR monitor of that name, or gives the server's screen
    // a new size (xrandr --fb); false when xrandr refuses.
    bool DeleteMonitor(const QString& name) const;
    bool SetScreenSize(QSize size) const;

    // Moves a window with xdotool so that its frame's top left corner lies
    // at `corner`: a window manager takes the place asked of xdotool as the
    // inside area's or as the frame's. False when it does not get there.
    bool MoveFrame(const QString& window, QPoint corner) const;

    // Drags a window by its title bar, as a player does with the window
    // manager: the pointer pressed a little right of the frame's top left
    // corner, moved there in steps and let go so that the frame's corner
    // ends near `corner`.
    void Drag(const QString& window, QPoint corner) const;

private:
    bool Iconic(const QString& window) const;
    // IsViewable, IsUnMapped or IsUnviewable, as xwininfo tells.
    QString MapState(const QString& window) const;
    bool StartServer();
    bool StartWindowManager();
    bool WindowManagerFramesAWindow();

    int dpi_;
    int width_;
    int height_;
    QString windowManagerName_;
    QString display_;
    QString error_;
    QTemporaryDir settings_;  // the window manager's, where it takes a file
    // Ended in the reverse order: the window manager, the bus, the server.
    std::unique_ptr<SessionLeader> server_;
    std::unique_ptr<SessionBus> bus_;
    std::unique_ptr<SessionLeader> windowManager_;
};

// Every geometry a window passes through, as the X server tells the
// program (its ConfigureNotify events, seen by xev), from the moment it is
// made until it is destroyed.
class GeometryLog {
public:
    GeometryLog(const XSession& session, const QString& window);
    ~GeometryLog();
    GeometryLog(const GeometryLog&) = delete;
    GeometryLog& operator=(const GeometryLog&) = delete;

    // The inside area's places and sizes told so far, each told once in a
    // row; a place where the window manager has told one, else the last.
    QList<QRect> Geometries();

private:
    QProcess xev_;
    QByteArray seen_;
};

}  // namespace vrangsti::testing
