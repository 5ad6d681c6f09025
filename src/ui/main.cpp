// Vrangsti: ride the arrows to the black spot.
#include "Form1.h"

#include <QApplication>

namespace {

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

int main(int argc, char* argv[])
{
    ChooseWindowSystem();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vrangsti"));
    QApplication::setDesktopFileName(QStringLiteral("vrangsti"));

    vrangsti::Form1 window(vrangsti::Platform::Desktop());
    // Level 1 is loaded and drawn while the window is still hidden; when it
    // cannot be, the completion message ends the program before it shows.
    window.Load();
    window.show();
    window.Picture1->setFocus();
    return QApplication::exec();
}
