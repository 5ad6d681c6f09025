#include "TestProcesses.h"

#include "Waiting.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <csignal>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

namespace vrangsti::testing {

namespace {

// The processes of session `session` still running, by their status in
// /proc: the session's number is the sixth field, its state the third.
std::vector<pid_t> RunningInSession(pid_t session)
{
    std::vector<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number) {
            continue;
        }
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // The name in parentheses may hold blanks and parentheses itself.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 3 && fields[0] != "Z" && fields[3].toInt() == session) {
            found.push_back(pid);
        }
    }
    return found;
}

// Sends `signal` to every running process of the session; true when none
// is left to send it to.
bool SignalSession(pid_t session, int signal)
{
    const std::vector<pid_t> running = RunningInSession(session);
    for (const pid_t pid : running) {
        ::kill(pid, signal);
    }
    return running.empty();
}

bool SessionEnds(pid_t session, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!RunningInSession(session).empty()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

}  // namespace

SessionLeader::SessionLeader()
{
    setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    connect(this, &QProcess::started, this, [this] { session_ = processId(); });
}

void SessionLeader::End()
{
    if (session_ == 0) {
        return;
    }
    // The session's number is the leader's, which no other process takes
    // while the leader or a member of its session is there.
    const auto session = static_cast<pid_t>(session_);
    if (!SignalSession(session, SIGTERM) && !SessionEnds(session, 3s)) {
        SignalSession(session, SIGKILL);
        SessionEnds(session, 3s);
    }
    waitForFinished(3000);
    session_ = 0;
}

void Stop(QProcess* process)
{
    if (process == nullptr || process->state() == QProcess::NotRunning) {
        return;
    }
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                             "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_WAYLAND_DECORATION"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

void StartWithBytes(QProcess& process, const QString& program, const QList<QByteArray>& arguments)
{
    QStringList shell{QStringLiteral("-c"),
                      QStringLiteral("for a; do set -- \"$@\" \"$(printf '%b' \"$a\")\"; shift; done; "
                                     "exec \"$0\" \"$@\""),
                      program};
    for (const QByteArray& argument : arguments) {
        QString text;
        for (const char byte : argument) {
            const auto value = static_cast<unsigned char>(byte);
            if (value >= 0x20 && value < 0x7F && value != '\\') {
                text += QLatin1Char(static_cast<char>(value));
            } else {
                text += QStringLiteral("\\0%1").arg(value, 3, 8, QLatin1Char('0'));
            }
        }
        shell << text;
    }
    process.start(QStringLiteral("/bin/sh"), shell);
}

bool SessionBus::Start(const QProcessEnvironment& environment)
{
    // The services it starts on demand (accessibility, the window managers'
    // settings) inherit this environment: the session's display.
    daemon_.setProcessEnvironment(environment);
    daemon_.setStandardErrorFile(QProcess::nullDevice());
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) {
        error_ = QStringLiteral("dbus-daemon does not start: ") + daemon_.errorString();
        return false;
    }
    // It names its address once it listens there.
    QByteArray said;
    const bool listening = WaitUntil([&] {
        daemon_.waitForReadyRead(100);
        said += daemon_.readAllStandardOutput();
        return said.endsWith('\n') || daemon_.state() != QProcess::Running;
    });
    if (!listening || !said.endsWith('\n')) {
        error_ = QStringLiteral("dbus-daemon names no address");
        daemon_.End();
        return false;
    }
    address_ = QString::fromLatin1(said.trimmed());
    return true;
}

void SessionBus::AddTo(QProcessEnvironment& environment) const
{
    if (!address_.isEmpty()) {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    }
}

}  // namespace vrangsti::testing
