#include "XSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

namespace vrangsti::testing {

XSession::XSession(int dpi, int width, int height) : dpi_(dpi), width_(width), height_(height) {}

XSession::~XSession()
{
    for (auto* process : {windowManager_.get(), server_.get()}) {
        if (process != nullptr && process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
}

QProcessEnvironment XSession::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    environment.remove(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"));
    return environment;
}

bool XSession::Start()
{
    // Parallel tests each take a display of their own; a number whose lock
    // is taken is passed over.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int number = 100 + static_cast<int>(QRandomGenerator::global()->bounded(800));
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) {
            continue;
        }
        display_ = QStringLiteral(":%1").arg(number);
        server_ = std::make_unique<QProcess>();
        server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_->setStandardOutputFile(QProcess::nullDevice());
        server_->start(QStringLiteral("Xvfb"),
                       {display_, QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(width_).arg(height_), QStringLiteral("-dpi"),
                        QString::number(dpi_), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        QStringLiteral("-noreset")});
        if (!server_->waitForStarted(5000)) {
            error_ = QStringLiteral("Xvfb does not start: ") + server_->errorString();
            return false;
        }
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(socket) && server_->state() == QProcess::Running && !deadline.hasExpired()) {
            QThread::msleep(20);
        }
        if (server_->state() != QProcess::Running) {
            continue;  // another test took the number first
        }
        // Wait until the server answers, not only until its socket exists.
        while (Run(QStringLiteral("xdpyinfo"), {}).isEmpty() && !deadline.hasExpired()) {
            QThread::msleep(50);
        }
        if (deadline.hasExpired()) {
            error_ = QStringLiteral("Xvfb on %1 does not answer").arg(display_);
            return false;
        }
        Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-f"),
                                      QStringLiteral("RESOURCE_MANAGER"), QStringLiteral("8s"),
                                      QStringLiteral("-set"), QStringLiteral("RESOURCE_MANAGER"),
                                      QStringLiteral("Xft.dpi:\t%1\n").arg(dpi_)});

        windowManager_ = std::make_unique<QProcess>();
        windowManager_->setProcessEnvironment(Environment());
        windowManager_->setStandardOutputFile(QProcess::nullDevice());
        windowManager_->setStandardErrorFile(QProcess::nullDevice());
        windowManager_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!windowManager_->waitForStarted(5000)) {
            error_ = QStringLiteral("openbox does not start");
            return false;
        }
        // The window manager is ready once it has claimed the screen.
        while (!deadline.hasExpired()) {
            const QByteArray check = Run(QStringLiteral("xprop"),
                                         {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            if (check.contains("window id")) {
                return true;
            }
            QThread::msleep(50);
        }
        error_ = QStringLiteral("openbox does not take the screen");
        return false;
    }
    error_ = QStringLiteral("no free X display number");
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
    const QByteArray found = Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                             QStringLiteral("--name"), pattern});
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
        Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")},
            20000);
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

}  // namespace vrangsti::testing
