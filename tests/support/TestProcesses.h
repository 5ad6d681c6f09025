// What the private display sessions share: their programs each started as
// a process session of its own and stopped with everything it started, a
// D-Bus session bus of their own, and an environment in which a program of
// the test finds only the display and the bus the session gives it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace vrangsti::testing {

// Asks a running program to end, and kills it when it does not.
void Stop(QProcess* process);

// A program that leads a process session of its own, which the programs it
// starts join unless they leave it on purpose. It ends when the test ends
// without stopping it (a crash, a kill at the time limit); stopped, it goes
// with every process still in its session: the helpers that a window
// manager or a bus started, which stay on the machine otherwise, also after
// their parent has ended.
class SessionLeader : public QProcess {
public:
    SessionLeader();
    ~SessionLeader() override { End(); }
    SessionLeader(const SessionLeader&) = delete;
    SessionLeader& operator=(const SessionLeader&) = delete;

    void End();

private:
    qint64 session_ = 0;
};

// The test's own environment without a display, a session bus, a chosen Qt
// platform or a scale that the player's desktop might have set.
QProcessEnvironment WithoutDisplay();

// Starts `program` with exactly these bytes as its arguments. QProcess
// turns arguments into bytes as UTF-8 text, which cannot carry a byte that
// is no UTF-8; the shell makes each argument from its octal escapes
// instead.
void StartWithBytes(QProcess& process, const QString& program, const QList<QByteArray>& arguments);

// A session bus for one display session, started with its environment and
// ended with it. Without one named, the programs on the display find the
// player's, or a library starts one that outlives the test.
class SessionBus {
public:
    SessionBus() = default;
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // False with the reason in Error() when the bus does not come up.
    bool Start(const QProcessEnvironment& environment);
    QString Error() const { return error_; }
    // Names the bus in `environment`, once started.
    void AddTo(QProcessEnvironment& environment) const;

private:
    SessionLeader daemon_;
    QString address_;
    QString error_;
};

}  // namespace vrangsti::testing
