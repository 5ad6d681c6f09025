// What the private display sessions share: stopping the programs they
// started, and an environment in which a program of the test finds only the
// display the session gives it.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>

namespace vrangsti::testing {

// Asks a running program to end, and kills it when it does not.
void Stop(QProcess* process);

// The test's own environment without a display, a chosen Qt platform or a
// scale that the player's desktop might have set.
QProcessEnvironment WithoutDisplay();

}  // namespace vrangsti::testing
