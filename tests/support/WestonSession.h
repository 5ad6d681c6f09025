// A Wayland compositor for the tests: headless weston in a runtime folder
// of its own, with Xwayland beside it when asked, started for one test and
// stopped with it. It has no input devices: nothing can click or type into
// its windows from outside.
#pragma once

#include "TestProcesses.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vrangsti::testing {

class WestonSession {
public:
    explicit WestonSession(bool xwayland = false) : xwayland_(xwayland) {}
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

private:
    bool xwayland_;
    QTemporaryDir runtime_;
    QString xDisplay_;
    QString error_;
    // Ended in the reverse order: the compositor, with Xwayland, then the bus.
    std::unique_ptr<SessionBus> bus_;
    std::unique_ptr<SessionLeader> compositor_;
};

}  // namespace vrangsti::testing
