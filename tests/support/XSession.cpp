#include "XSession.h"

#include "TestProcesses.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <sys/stat.h>

namespace vrangsti::testing {

namespace {

// How each window manager is started on its own display. Those that talk to
// a session bus get a private one, which ends with them.
QStringList WindowManagerCommand(const QString& name)
{
    if (name == QLatin1String("openbox")) {
        return {QStringLiteral("openbox"), QStringLiteral("--sm-disable")};
    }
    if (name == QLatin1String("fluxbox") || name == QLatin1String("icewm")) {
        return {name};
    }
    const QStringList bus{QStringLiteral("dbus-run-session"), QStringLiteral("--")};
    if (name == QLatin1String("kwin_x11")) {
        return bus + QStringList{name, QStringLiteral("--replace")};
    }
    if (name == QLatin1String("mutter")) {
        return bus + QStringList{name, QStringLiteral("--x11"), QStringLiteral("--replace"),
                                 QStringLiteral("--sm-disable")};
    }
    if (name == QLatin1String("xfwm4")) {
        return bus + QStringList{name};
    }
    return {};
}

}  // namespace

QStringList XSession::WindowManagers()
{
    return {QStringLiteral("openbox"),  QStringLiteral("fluxbox"), QStringLiteral("icewm"),
            QStringLiteral("kwin_x11"), QStringLiteral("mutter"),  QStringLiteral("xfwm4")};
}

XSession::XSession(int dpi, int width, int height)
    : dpi_(dpi),
      width_(width),
      height_(height),
      windowManagerName_(qEnvironmentVariable("VRANGSTI_WINDOW_MANAGER", QStringLiteral("openbox")))
{
}

XSession::~XSession()
{
    Stop(windowManager_.get());
    Stop(server_.get());
}

QProcessEnvironment XSession::Environment() const
{
    QProcessEnvironment environment = WithoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    return environment;
}

bool XSession::Start()
{
    if (WindowManagerCommand(windowManagerName_).isEmpty()) {
        error_ = QStringLiteral("no such window manager: ") + windowManagerName_;
        return false;
    }
    // A server that dies or does not answer, when many tests start theirs
    // at once, is replaced by a new one on another number.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (StartServer()) {
            return StartWindowManager();
        }
    }
    return false;
}

bool XSession::StartServer()
{
    // Each server makes the socket folder if it is missing, and two that
    // start together on a fresh machine race for it and one fails: made
    // here first, as the system would, writable by all and sticky.
    const QByteArray socketFolder = "/tmp/.X11-unix";
    if (::mkdir(socketFolder.constData(), 01777) == 0) {
        ::chmod(socketFolder.constData(), 01777);  // past the umask
    }
    // The server picks a free display number itself and writes it to its
    // standard output once it listens there, so no two tests can pick the
    // same one.
    server_ = std::make_unique<QProcess>();
    server_->start(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
         QStringLiteral("%1x%2x24").arg(width_).arg(height_), QStringLiteral("-dpi"), QString::number(dpi_),
         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!server_->waitForStarted(5000)) {
        error_ = QStringLiteral("Xvfb does not start: ") + server_->errorString();
        return false;
    }
    QDeadlineTimer deadline(15000);
    QByteArray number;
    while (!number.endsWith('\n') && server_->state() == QProcess::Running && !deadline.hasExpired()) {
        server_->waitForReadyRead(100);
        number += server_->readAllStandardOutput();
    }
    if (!number.endsWith('\n')) {
        // What it said of the numbers it passed over, and why it stopped.
        error_ = QStringLiteral("Xvfb gives no display number: ") +
                 QString::fromLocal8Bit(server_->readAllStandardError());
        server_->kill();
        server_->waitForFinished(3000);
        return false;
    }
    display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    // Wait until the server answers, not only until it listens.
    while (Run(QStringLiteral("xdpyinfo"), {}).isEmpty()) {
        if (deadline.hasExpired() || server_->state() != QProcess::Running) {
            error_ = QStringLiteral("Xvfb on %1 does not answer").arg(display_);
            server_->kill();
            server_->waitForFinished(3000);
            return false;
        }
        QThread::msleep(50);
    }
    Run(QStringLiteral("xprop"),
        {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("RESOURCE_MANAGER"),
         QStringLiteral("8s"), QStringLiteral("-set"), QStringLiteral("RESOURCE_MANAGER"),
         QStringLiteral("Xft.dpi:\t%1\n").arg(dpi_)});
    return true;
}

bool XSession::StartWindowManager()
{
    const QStringList command = WindowManagerCommand(windowManagerName_);
    windowManager_ = std::make_unique<QProcess>();
    windowManager_->setProcessEnvironment(Environment());
    windowManager_->setStandardOutputFile(QProcess::nullDevice());
    windowManager_->setStandardErrorFile(QProcess::nullDevice());
    windowManager_->start(command.first(), command.mid(1));
    if (!windowManager_->waitForStarted(5000)) {
        error_ = windowManagerName_ + QStringLiteral(" does not start");
        return false;
    }
    // The window manager is ready once it has claimed the screen.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && windowManager_->state() == QProcess::Running) {
        const QByteArray check = Run(QStringLiteral("xprop"),
                                     {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (check.contains("window id")) {
            return true;
        }
        QThread::msleep(50);
    }
    error_ = windowManagerName_ + QStringLiteral(" does not take the screen");
    return false;
}

QByteArray XSession::Run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return process.readAllStandardOutput();
}

QString XSession::FindWindow(const QString& name) const
{
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$');
    const QByteArray found =
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
    return QString::fromLatin1(found.split('\n').first().trimmed());
}

QString XSession::WaitForWindow(const QString& name, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        const QString window = FindWindow(name);
        if (!window.isEmpty()) {
            return window;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return {};
}

bool XSession::WaitForNoWindow(const QString& name, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        if (FindWindow(name).isEmpty()) {
            return true;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

namespace {

int Field(const QByteArray& text, const char* label)
{
    const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

QRect XSession::InsideGeometry(const QString& window) const
{
    const QByteArray info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    return {Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y"), Field(info, "Width"),
            Field(info, "Height")};
}

QRect XSession::FrameGeometry(const QString& window) const
{
    // _NET_FRAME_EXTENTS: left, right, top, bottom, set by the window manager.
    const QByteArray extents =
        Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"))
            .match(QString::fromLatin1(extents));
    const QRect inside = InsideGeometry(window);
    if (!match.hasMatch()) {
        return inside;
    }
    const int left = match.captured(1).toInt();
    const int right = match.captured(2).toInt();
    const int top = match.captured(3).toInt();
    const int bottom = match.captured(4).toInt();
    return inside.adjusted(-left, -top, right, bottom);
}

QImage XSession::Screenshot() const
{
    const QByteArray png =
        Run(QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}, 20000);
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

bool XSession::SetMonitors(const QList<QRect>& monitors) const
{
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        const QRect& place = monitors[i];
        // Sizes in millimetres at the server's dots per inch.
        const auto millimetres = [this](int pixels) { return pixels * 254 / (dpi_ * 10); };
        const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                     .arg(place.width())
                                     .arg(millimetres(place.width()))
                                     .arg(place.height())
                                     .arg(millimetres(place.height()))
                                     .arg(place.x())
                                     .arg(place.y());
        const QString name = QString(QChar(static_cast<char16_t>(u'A' + i)));
        const QString output = i == 0 ? QStringLiteral("screen") : QStringLiteral("none");
        QProcess xrandr;
        xrandr.setProcessEnvironment(Environment());
        xrandr.start(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), name, geometry, output});
        if (!xrandr.waitForFinished(10000) || xrandr.exitCode() != 0) {
            return false;
        }
    }
    return Run(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")})
        .startsWith(QByteArray("Monitors: ") + QByteArray::number(monitors.size()));
}

}  // namespace vrangsti::testing
