#include "WestonSession.h"

#include "TestProcesses.h"
#include "Waiting.h"

#include <QFile>
#include <QRegularExpression>

namespace vrangsti::testing {

QProcessEnvironment WestonSession::Environment() const
{
    QProcessEnvironment environment = WithoutDisplay();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), WaylandDisplay());
    if (!xDisplay_.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), xDisplay_);
    }
    if (bus_ != nullptr) {
        bus_->AddTo(environment);
    }
    return environment;
}

bool WestonSession::Start()
{
    if (!runtime_.isValid()) {
        error_ = QStringLiteral("no runtime folder");
        return false;
    }
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The bus first, so that the compositor and Xwayland find it too.
    bus_ = std::make_unique<SessionBus>();
    if (!bus_->Start(Environment())) {
        error_ = bus_->Error();
        return false;
    }
    const QString log = runtime_.filePath(QStringLiteral("weston.log"));
    QStringList arguments{QStringLiteral("--backend=headless-backend.so"),
                          QStringLiteral("--socket=") + WaylandDisplay(),
                          QStringLiteral("--width=1024"),
                          QStringLiteral("--height=768"),
                          QStringLiteral("--idle-time=0"),
                          QStringLiteral("--log=") + log};
    if (xwayland_) {
        arguments << QStringLiteral("--xwayland");
    }
    compositor_ = std::make_unique<SessionLeader>();
    QProcessEnvironment environment = Environment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    compositor_->setProcessEnvironment(environment);
    compositor_->setStandardOutputFile(QProcess::nullDevice());
    compositor_->setStandardErrorFile(QProcess::nullDevice());
    compositor_->start(QStringLiteral("weston"), arguments);
    if (!compositor_->waitForStarted(5000)) {
        error_ = QStringLiteral("weston does not start: ") + compositor_->errorString();
        return false;
    }
    // Ready once its socket is there and, with Xwayland, once it has said
    // which X display it listens on.
    const QString socket = runtime_.filePath(WaylandDisplay());
    const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
    const bool ready = WaitUntil([&] {
        if (compositor_->state() != QProcess::Running || !QFile::exists(socket)) {
            return compositor_->state() != QProcess::Running;
        }
        if (!xwayland_) {
            return true;
        }
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            const QRegularExpressionMatch match = listening.match(QString::fromUtf8(file.readAll()));
            xDisplay_ = match.captured(1);
        }
        return !xDisplay_.isEmpty();
    });
    if (!ready || compositor_->state() != QProcess::Running) {
        error_ = QStringLiteral("weston does not come up");
        return false;
    }
    return true;
}

}  // namespace vrangsti::testing
