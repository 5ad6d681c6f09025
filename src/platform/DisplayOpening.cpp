#include "DisplayOpening.h"

#include "ProcessSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vrangsti {

namespace {

struct HeldMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
    // How much the libraries had written to standard error before it, so
    // that both come out in the order in which they were said.
    std::size_t WrittenBefore;
};

// What is said while the application is made: Qt's messages, and what the
// libraries under it (Xlib, libwayland) write straight to standard error,
// such as a refused X authorisation. All of it is held back, so that a
// failure to open the display leaves the one line of the game alone, and
// passed on as it was written once the display is open.
struct Opening {
    QList<HeldMessage> Messages;
    // Qt's -platform and -display, as the player gave them.
    std::string Platform;
    std::string Display;
};

Opening& Held()
{
    static Opening opening;
    return opening;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The last line the libraries wrote while the display was tried, which is
// where libxcb puts the X server's own reason for refusing a client.
std::string LastLineSaid()
{
    std::string said = HeldError(0, HeldErrorSize());
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) {
        said.pop_back();
    }
    const std::size_t start = said.find_last_of("\r\n");
    return start == std::string::npos ? said : said.substr(start + 1);
}

// Whether a stream socket reaches `address`; the system's reason where it
// does not.
std::string Reach(int family, const sockaddr* address, socklen_t length)
{
    const int probe = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return std::strerror(errno);
    }
    const bool reached = ::connect(probe, address, length) == 0;
    const int error = errno;
    ::close(probe);
    return reached ? std::string() : std::strerror(error);
}

std::string ReachLocal(const std::string& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) {
        return std::strerror(ENAMETOOLONG);
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return Reach(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

std::string ReachHost(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (status != 0) {
        return ::gai_strerror(status);
    }
    std::string reason;
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
        reason = Reach(at->ai_family, at->ai_addr, at->ai_addrlen);
        if (reason.empty()) {
            break;
        }
    }
    ::freeaddrinfo(found);
    return reason;
}

// Where the server answered, it refused the game, and libxcb has written
// the server's words. Where it said nothing, the connection may have been made
// and then found no descriptor for what Qt opens beside it.
std::string Refused(const char* who)
{
    constexpr int FewestToStart = 4;
    const std::string said = LastLineSaid();
    if (!said.empty()) {
        return said;
    }
    if (FreeDescriptors(FewestToStart) < FewestToStart) {
        return std::strerror(EMFILE);
    }
    return std::string("the ") + who + " did not take the game on";
}

// "X11 display ':4': No such file or directory": the X server that was
// tried, [protocol/][host]:number[.screen], and why it could not be used.
std::string WhyNotX11()
{
    const std::string name = Held().Display.empty() ? Environment("DISPLAY") : Held().Display;
    if (name.empty()) {
        return "X11: DISPLAY is not set";
    }
    const std::string tried = "X11 display '" + name + "': ";
    const std::size_t colon = name.rfind(':');
    std::size_t end = colon == std::string::npos ? 0 : colon + 1;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') {
        ++end;
    }
    if (colon == std::string::npos || end == colon + 1 || (end < name.size() && name[end] != '.')) {
        return tried + "not the name of a display";
    }
    const int number = std::stoi(name.substr(colon + 1, end - colon - 1));
    std::string host = name.substr(0, colon);
    std::string protocol;
    if (const std::size_t slash = host.find('/'); slash != std::string::npos) {
        protocol = host.substr(0, slash);
        host.erase(0, slash + 1);
    }
    std::string reason;
    if (protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"))) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        reason = ReachLocal(socket, true).empty() ? std::string() : ReachLocal(socket, false);
    } else {
        reason = ReachHost(host, 6000 + number);
    }
    return tried + (reason.empty() ? Refused("X server") : reason);
}

// "Wayland compositor 'wayland-0': No such file or directory".
std::string WhyNotWayland()
{
    std::string name = Environment("WAYLAND_DISPLAY");
    if (name.empty()) {
        name = "wayland-0";
    }
    const std::string tried = "Wayland compositor '" + name + "': ";
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtime = Environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            return tried + "XDG_RUNTIME_DIR is not set";
        }
        path = runtime + "/" + name;
    }
    const std::string reason = ReachLocal(path, false);
    return tried + (reason.empty() ? Refused("compositor") : reason);
}

// Each window system that was tried, in turn, and why it could not be
// used, on one line.
std::string WhyNoDisplay()
{
    std::string platforms = Held().Platform.empty() ? Environment("QT_QPA_PLATFORM") : Held().Platform;
    if (platforms.empty()) {
        platforms = "xcb";
    }
    std::string why;
    std::size_t from = 0;
    while (from <= platforms.size()) {
        const std::size_t to = std::min(platforms.find(';', from), platforms.size());
        const std::string entry = platforms.substr(from, to - from);
        const std::string platform = entry.substr(0, entry.find(':'));
        from = to + 1;
        if (platform.empty()) {
            continue;
        }
        const std::string reason = platform == "xcb" ? WhyNotX11()
                                   : platform.starts_with("wayland")
                                       ? WhyNotWayland()
                                       : "the platform '" + platform + "' did not start";
        why += (why.empty() ? "" : "; ") + reason;
    }
    std::string line = "vrangsti: no display could be opened: " + why;
    // One line, whatever a name holds.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line + "\n";
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt aborts after a fatal message; the game ends first, plainly.
        WriteToRealError(WhyNoDisplay());
        ::_exit(1);
    }
    Held().Messages.append({type, QByteArray(context.category), text, HeldErrorSize()});
}

// Standard error back in its place, and everything held passed on to it:
// Qt's messages as Qt would have written them, with their categories.
void PassOn(QtMessageHandler handler)
{
    Opening& held = Held();
    const std::string written = HeldError(0, HeldErrorSize());
    ReleaseStandardError();
    std::size_t passed = 0;
    const auto passOnWritten = [&](std::size_t to) {
        to = std::min(to, written.size());
        if (passed < to) {
            std::fflush(stderr);
            WriteToRealError(std::string_view(written).substr(passed, to - passed));
            passed = to;
        }
    };
    for (const HeldMessage& message : held.Messages) {
        passOnWritten(message.WrittenBefore);
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.Category.isEmpty() ? nullptr : message.Category.constData());
        handler(message.Type, context, message.Text);
    }
    passOnWritten(written.size());
    held.Messages.clear();
}

// Qt's -platform and -display, which name what is tried.
void NoteChoices(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "-platform" || option == "--platform") {
            Held().Platform = argv[i + 1];
        } else if (option == "-display" || option == "--display") {
            Held().Display = argv[i + 1];
        }
    }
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
    NoteChoices(argc, argv);
    HoldStandardError();
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    PassOn(previous);
    return application;
}

}  // namespace vrangsti
