// Opening the display: the choice of window system, and the application
// object that connects the game to it, or one plain line and the end when
// there is no display.
#pragma once

#include <QApplication>

#include <memory>

namespace vrangsti {

// Makes the application, on X11 where a Wayland session offers it too.
// When no display can be opened (none is set, the one set does not answer
// or refuses the game, no window system plugin starts) it writes one line
// to standard error, naming each display or compositor that was tried and
// why it could not be used in the system's words, and ends the process
// with status 1, without the abort, and so the core file, that Qt would
// end it with. What Qt and the libraries under it say while the display is
// tried is held back until then; once it is open, all of it goes to
// standard error as it was said.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);

}  // namespace vrangsti
