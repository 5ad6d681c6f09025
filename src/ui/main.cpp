// Vrangsti: ride the arrows to the black spot.
#include "CommandLine.h"
#include "Form1.h"
#include "platform/DisplayOpening.h"
#include "platform/ProcessSettings.h"
#include "platform/QtDesktop.h"
#include "platform/ScreenScale.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    vrangsti::SetUpProcess();
    vrangsti::AskForWholeDevicePixelRatios();
    // --help and --version answer, and a wrong command line is refused,
    // before any display is needed.
    const vrangsti::StartOptions options = vrangsti::ReadCommandLine(argc, argv);
    if (options.ExitStatus) {
        return *options.ExitStatus;
    }
    // Without a display the program ends here, with one line of why.
    const auto application = vrangsti::OpenApplication(argc, argv);
    vrangsti::FitPaintingThreads();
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
