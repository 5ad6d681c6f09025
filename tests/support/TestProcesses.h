// What the private display sessions share: stopping the programs they
// started, and an environment in which a program of the test finds only the
// display the session gives it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>

namespace vrangsti::testing {

// Asks a running program to end, and kills it when it does not.
void Stop(QProcess* process);

// The test's own environment without a display, a chosen Qt platform or a
// scale that the player's desktop might have set.
QProcessEnvironment WithoutDisplay();

// Starts `program` with exactly these bytes as its arguments. QProcess
// turns arguments into bytes as UTF-8 text, which cannot carry a byte that
// is no UTF-8; the shell makes each argument from its octal escapes
// instead.
void StartWithBytes(QProcess& process, const QString& program, const QList<QByteArray>& arguments);

}  // namespace vrangsti::testing
