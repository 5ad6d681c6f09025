// Vrangsti: ride the arrows to the black spot.
#include "Form1.h"
#include "platform/DisplayOpening.h"
#include "platform/QtDesktop.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Without a display the program ends here, with one line of why.
    const auto application = vrangsti::OpenApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vrangsti"));
    QApplication::setDesktopFileName(QStringLiteral("vrangsti"));

    vrangsti::QtDesktop desktop;
    vrangsti::Form1 window(desktop);
    // Level 1 is loaded and drawn while the window is still hidden; when it
    // cannot be, the completion message ends the program before it shows.
    window.Load();
    window.show();
    window.Picture1->setFocus();
    return QApplication::exec();
}
