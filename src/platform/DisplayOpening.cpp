#include "DisplayOpening.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>

namespace vrangsti {

namespace {

constexpr char NoDisplay[] = "vrangsti: no display could be opened\n";

struct HeldMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
    // How much the libraries had written to standard error before it, so
    // that both come out in the order in which they were said.
    off_t WrittenBefore;
};

// What is said while the application is made: Qt's messages, and what the
// libraries under it (Xlib, libwayland) write straight to standard error,
// such as a refused X authorisation. All of it is held back, so that a
// failure to open the display leaves the one line of the game alone, and
// passed on as it was written once the display is open.
struct Opening {
    QList<HeldMessage> Messages;
    int HeldError = -1;  // a file in memory in place of standard error
    int RealError = STDERR_FILENO;
};

Opening& Held()
{
    static Opening opening;
    return opening;
}

void WriteAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0) {
            return;  // nowhere to say it
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Standard error into a file in memory until Release(); the real one kept
// aside for the line of a failure. Without such a file, standard error
// stays as it is.
void HoldStandardError()
{
    Opening& held = Held();
    const int file = ::memfd_create("vrangsti-start", MFD_CLOEXEC);
    if (file < 0) {
        return;
    }
    const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (real < 0) {
        ::close(file);
        return;
    }
    std::fflush(stderr);
    if (::dup2(file, STDERR_FILENO) < 0) {
        ::close(file);
        ::close(real);
        return;
    }
    held.HeldError = file;
    held.RealError = real;
}

off_t HeldSoFar()
{
    const int file = Held().HeldError;
    return file < 0 ? 0 : ::lseek(file, 0, SEEK_CUR);
}

// Copies what the libraries wrote, from `from` up to `to`, to standard
// error.
void PassOnWritten(off_t from, off_t to)
{
    const int file = Held().HeldError;
    char buffer[4096];
    while (file >= 0 && from < to) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(to - from, sizeof buffer));
        const ssize_t got = ::pread(file, buffer, wanted, from);
        if (got <= 0) {
            return;
        }
        WriteAll(STDERR_FILENO, buffer, static_cast<std::size_t>(got));
        from += got;
    }
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt aborts after a fatal message; the game ends first, plainly.
        WriteAll(Held().RealError, NoDisplay, sizeof NoDisplay - 1);
        ::_exit(1);
    }
    Held().Messages.append({type, QByteArray(context.category), text, HeldSoFar()});
}

// Standard error back in its place, and everything held passed on to it:
// Qt's messages as Qt would have written them, with their categories.
void PassOn(QtMessageHandler handler)
{
    Opening& held = Held();
    const off_t written = HeldSoFar();
    if (held.HeldError >= 0) {
        std::fflush(stderr);
        ::dup2(held.RealError, STDERR_FILENO);
        ::close(held.RealError);
        held.RealError = STDERR_FILENO;
    }
    off_t passed = 0;
    for (const HeldMessage& message : held.Messages) {
        PassOnWritten(passed, message.WrittenBefore);
        passed = std::max(passed, message.WrittenBefore);
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.Category.isEmpty() ? nullptr : message.Category.constData());
        handler(message.Type, context, message.Text);
    }
    PassOnWritten(passed, written);
    if (held.HeldError >= 0) {
        ::close(held.HeldError);
        held.HeldError = -1;
    }
    held.Messages.clear();
}

// On a Wayland session that also runs an X server (GNOME and KDE with
// Xwayland), the game is an X11 client: only there may a program place its
// own windows, and the rules window goes beside the main window. A platform
// the player has chosen stays; without a working X server Wayland is next.
void ChooseWindowSystem()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    }
}

}  // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv)
{
    ChooseWindowSystem();
    HoldStandardError();
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    PassOn(previous);
    return application;
}

}  // namespace vrangsti
