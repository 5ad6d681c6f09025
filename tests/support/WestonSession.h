// A Wayland compositor for the tests: headless weston in a runtime folder
// of its own, with Xwayland beside it when asked, started for one test and
// stopped with it. It has no input devices: nothing can click or type into
// its windows from outside.
//
// Or weston with outputs of their own scales, each a window on an X display
// of the test (its X11 back end), side by side there: the player's monitors
// at two ratios, whose pictures a screenshot of that display shows and into
// which that display's pointer moves.
#pragma once

#include "TestProcesses.h"

#include <QImage>
#include <QList>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vrangsti::testing {

class XSession;

class WestonSession {
public:
    // An output's size in its own (logical) pixels and its scale.
    struct Output {
        QSize Size;
        int Scale = 1;
    };

    explicit WestonSession(bool xwayland = false) : xwayland_(xwayland) {}
    // On `host`, which outlives the session; without Xwayland.
    WestonSession(const XSession& host, const QList<Output>& outputs)
        : xwayland_(false), host_(&host), outputs_(outputs)
    {
    }
    ~WestonSession() = default;
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    // False with the reason in Error() when the compositor did not start.
    bool Start();
    QString Error() const { return error_; }

    // The environment of a program in this session: WAYLAND_DISPLAY and the
    // runtime folder, DISPLAY for Xwayland or none, the session's bus, no
    // platform chosen.
    QProcessEnvironment Environment() const;
    QString RuntimeDirectory() const { return runtime_.path(); }
    QString WaylandDisplay() const { return QStringLiteral("wayland-vrangsti"); }
    QString XDisplay() const { return xDisplay_; }  // empty without Xwayland

    // On a host: where an output's picture lies on the host's screen, in
    // its device pixels.
    QRect OutputArea(int output) const;
    // The pointer into the middle of an output, once the compositor draws
    // it there: desktop-shell opens a new window on the output under the
    // pointer. False when it is not drawn there.
    bool PointerTo(int output) const;
    // The colour of the compositor's background where no window is.
    static QRgb Background() { return qRgb(0x20, 0x30, 0x40); }

private:
    bool StartOnHost(QStringList& arguments);

    bool xwayland_;
    const XSession* host_ = nullptr;
    QList<Output> outputs_;
    QList<QString> outputWindows_;  // the host's windows that show the outputs
    QTemporaryDir runtime_;
    QString xDisplay_;
    QString error_;
    // Ended in the reverse order: the compositor, with Xwayland, then the bus.
    std::unique_ptr<SessionBus> bus_;
    std::unique_ptr<SessionLeader> compositor_;
};

}  // namespace vrangsti::testing
