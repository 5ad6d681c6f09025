#include "DisplayOpening.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <unistd.h>
#include <cstdio>

namespace vrangsti {

namespace {

struct HeldMessage {
    QtMsgType Type;
    QString Text;
};

// What Qt says while the application is made. It is held back, so that a
// failure to open the display leaves the one line of the game alone, and
// passed on as Qt would have written it once the display is open.
QList<HeldMessage>& Held()
{
    static QList<HeldMessage> messages;
    return messages;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt aborts after a fatal message; the game ends first, plainly.
        std::fputs("vrangsti: no display could be opened\n", stderr);
        std::fflush(stderr);
        ::_exit(1);
    }
    Held().append({type, text});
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
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& message : Held()) {
        previous(message.Type, QMessageLogContext(), message.Text);
    }
    Held().clear();
    return application;
}

}  // namespace vrangsti
