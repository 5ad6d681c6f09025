// Vrangsti: ride the arrows to the black spot.
#include "CommandLine.h"
#include "Form1.h"
#include "platform/DisplayOpening.h"
#include "platform/QtDesktop.h"
#include "platform/ScreenScale.h"
#include "platform/ThreadStacks.h"

#include <QApplication>

#include <malloc.h>

int main(int argc, char* argv[])
{
    // The game runs on one thread; the threads that Qt's painting starts
    // share its heap, rather than each reserving 64 MiB of address space for
    // a heap of its own: under a limit of 256 MiB a board the size of the
    // screen shows only so.
    mallopt(M_ARENA_MAX, 1);
    vrangsti::KeepThreadStacksSmall();
    vrangsti::AskForWholeDevicePixelRatios();
    // --help and --version answer, and a wrong command line is refused,
    // before any display is needed.
    const vrangsti::StartOptions options = vrangsti::ReadCommandLine(argc, argv);
    if (options.ExitStatus) {
        return *options.ExitStatus;
    }
    // Without a display the program ends here, with one line of why.
    const auto application = vrangsti::OpenApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vrangsti"));
    QApplication::setDesktopFileName(QStringLiteral("vrangsti"));

    vrangsti::QtDesktop desktop(options.LevelFolder);
    vrangsti::Form1 window(desktop);
    // Level 1 is loaded and drawn while the window is still hidden; when it
    // cannot be, the completion message ends the program before it shows.
    window.Load();
    window.show();
    window.Picture1->setFocus();
    return QApplication::exec();
}
