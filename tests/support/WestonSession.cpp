#include "WestonSession.h"

#include "TestProcesses.h"
#include "Waiting.h"
#include "XSession.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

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
    QStringList arguments{QStringLiteral("--socket=") + WaylandDisplay(), QStringLiteral("--idle-time=0"),
                          QStringLiteral("--log=") + log};
    if (host_ == nullptr) {
        arguments << QStringLiteral("--backend=headless-backend.so") << QStringLiteral("--width=1024")
                  << QStringLiteral("--height=768");
    } else if (!StartOnHost(arguments)) {
        return false;
    }
    if (xwayland_) {
        arguments << QStringLiteral("--xwayland");
    }
    compositor_ = std::make_unique<SessionLeader>();
    QProcessEnvironment environment = Environment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (host_ != nullptr) {
        environment.insert(QStringLiteral("DISPLAY"), host_->Display());
    }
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
    if (host_ == nullptr) {
        return true;
    }
    // Each output a window of the host, all at its top left at first: put
    // side by side, in their order, as the compositor has them. They are
    // named only in _NET_WM_NAME, where xdotool does not look.
    const auto outputWindow = [this](int number) {
        const QList<QByteArray> windows =
            host_
                ->Run(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                       QStringLiteral("^Weston Compositor$")})
                .split('\n');
        const QByteArray name = "\"Weston Compositor - X" + QByteArray::number(number) + '"';
        for (const QByteArray& window : windows) {
            const QString id = QString::fromLatin1(window.trimmed());
            if (!id.isEmpty() && host_
                                     ->Run(QStringLiteral("xprop"),
                                           {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")})
                                     .contains(name)) {
                return id;
            }
        }
        return QString();
    };
    int left = 0;
    for (qsizetype i = 0; i < outputs_.size(); ++i) {
        QString window;
        WaitUntil([&] { return !(window = outputWindow(static_cast<int>(i) + 1)).isEmpty(); });
        if (window.isEmpty() || !host_->MoveFrame(window, {left, 0})) {
            error_ = QStringLiteral("output X%1 is not shown on the host").arg(i + 1);
            return false;
        }
        outputWindows_ << window;
        left = host_->FrameGeometry(window).right() + 1;
    }
    return true;
}

bool WestonSession::StartOnHost(QStringList& arguments)
{
    // The outputs' sizes and scales, and a plain background, so that a
    // window's picture stands out; no panel, which would take room.
    QFile file(runtime_.filePath(QStringLiteral("weston.ini")));
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("no weston.ini");
        return false;
    }
    QTextStream ini(&file);
    ini << "[shell]\npanel-position=none\nbackground-color=0xff"
        << QString::number(Background() & 0xffffff, 16).rightJustified(6, QLatin1Char('0')) << '\n';
    for (qsizetype i = 0; i < outputs_.size(); ++i) {
        const Output& output = outputs_[i];
        ini << "[output]\nname=X" << i + 1 << "\nmode=" << output.Size.width() << 'x' << output.Size.height()
            << "\nscale=" << output.Scale << '\n';
    }
    ini.flush();
    arguments << QStringLiteral("--backend=x11-backend.so") << QStringLiteral("--use-pixman")
              << QStringLiteral("--output-count=%1").arg(outputs_.size())
              << QStringLiteral("--config=") + file.fileName();
    return true;
}

QRect WestonSession::OutputArea(int output) const
{
    return host_->InsideGeometry(outputWindows_.value(output));
}

bool WestonSession::PointerTo(int output) const
{
    // The compositor's own pointer, drawn into the output's picture from
    // the middle on. The compositor hears of the pointer's motion only, and
    // may miss the pointer's coming into an output's window as its windows
    // are made and moved, and then leaves the pointer where it was, whatever
    // the motion after: at each look the pointer comes in anew, from the
    // host's bottom right corner, which no output reaches.
    constexpr int BeyondTheScreen = 100000;  // where the server stops the pointer at the corner
    const QString problem = WaitForCheck([&] {
        const QRect area = OutputArea(output);
        const QPoint middle = area.center();
        host_->Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(BeyondTheScreen),
                                               QString::number(BeyondTheScreen), QStringLiteral("mousemove"),
                                               QString::number(middle.x()), QString::number(middle.y())});
        const QImage screen = host_->Screenshot();
        for (int y = middle.y(); y < middle.y() + 16; ++y) {
            for (int x = middle.x() + 1; x < middle.x() + 16; ++x) {
                if (screen.valid(x, y) && screen.pixel(x, y) != Background()) {
                    return QString();
                }
            }
        }
        return QStringLiteral("only the background right below %1,%2 on the output at %3, in a picture %4")
            .arg(middle.x())
            .arg(middle.y())
            .arg(Shown(area), Shown(screen.size()));
    });
    if (!problem.isEmpty()) {
        qWarning("no pointer drawn on output X%d: %s", output + 1, qPrintable(problem));
    }
    return problem.isEmpty();
}

}  // namespace vrangsti::testing
