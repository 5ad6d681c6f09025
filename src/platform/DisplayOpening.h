// Opening the display: the application object that connects the game to the
// window system, or one plain line and the end when there is no display.
#pragma once

#include <QApplication>

#include <memory>

namespace vrangsti {

// Makes the application. When no display can be opened (none is set, the
// one set does not answer, no window system plugin starts) it writes one
// line to standard error and ends the process with status 1, without the
// abort, and so the core file, that Qt would end it with.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);

}  // namespace vrangsti
