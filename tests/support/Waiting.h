// How the window tests wait for the window system: on a condition, with a
// time limit long enough for a loaded machine of two cores running the game
// under the sanitizers, counted in wall time. A check that never holds ends
// the wait at its limit, with what it last saw. A wait of fixed length is
// only right for seeing that nothing changes for a while (HoldsFor, Settles).
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>

namespace vrangsti::testing {

using namespace std::chrono_literals;

// The limit of a wait for something that takes a moment on an idle machine:
// a window shown, a property set, the keyboard moved, a picture drawn.
inline constexpr std::chrono::milliseconds Patience = 30s;
// The same in the milliseconds that Qt's own waits take
// (QProcess::waitForFinished).
inline constexpr int PatienceMs = static_cast<int>(Patience.count());

// Between two looks: soon at first, then less and less often, since every
// look starts a program (xdotool, xprop, import) and on two cores shared by
// several tests those looks slow down what they wait for. The test's own
// events (its processes' output, a window of its own) are handled
// meanwhile, once the test has an application to handle them.
inline constexpr std::chrono::milliseconds FirstLook = 20ms;
inline constexpr std::chrono::milliseconds LookAgain = 100ms;
inline constexpr std::chrono::milliseconds LongestPause = 250ms;

inline void Pause(std::chrono::milliseconds time)
{
    if (QCoreApplication::instance() != nullptr) {
        QTest::qWait(static_cast<int>(time.count()));
    } else {
        QThread::msleep(static_cast<unsigned long>(time.count()));
    }
}

// The end of the wait that is looking now, which the programs a look starts
// keep to (XSession::Run): a look that takes a picture or asks the X server
// can take seconds on a loaded machine, and the last one is cut short at
// the wait's limit instead of running past it. A cut look never counts as
// seen: its program gave no answer.
class LookDeadline {
public:
    explicit LookDeadline(QDeadlineTimer end) : outer_(Current())
    {
        Current() = {std::min(outer_.end, end), false};
    }
    ~LookDeadline()
    {
        // A cut of an inner wait's look is also the outer wait's when it
        // came from the outer limit.
        const bool cut = Current().cut && outer_.end.hasExpired();
        Current() = outer_;
        Current().cut = Current().cut || cut;
    }
    LookDeadline(const LookDeadline&) = delete;
    LookDeadline& operator=(const LookDeadline&) = delete;

    void BeginLook() { Current().cut = false; }
    bool LookCut() const { return Current().cut; }

    // How long a program started now may run: its own limit, or what is
    // left of the wait, whichever is less.
    static std::chrono::milliseconds ForProgram(std::chrono::milliseconds own)
    {
        const QDeadlineTimer& end = Current().end;
        if (end.isForever()) {
            return own;
        }
        return std::min(own, std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::max(end.remainingTimeAsDuration(), std::chrono::nanoseconds(0))));
    }
    // Told by a program that ran out of the wait's time before its own.
    static void ProgramCut() { Current().cut = true; }

private:
    struct State {
        QDeadlineTimer end{QDeadlineTimer::Forever};
        bool cut = false;
    };
    static State& Current()
    {
        thread_local State state;
        return state;
    }

    State outer_;
};

// Empty as soon as `check` finds what it looks for: it returns an empty
// text then, and otherwise what it saw instead. When it still has not at the
// end of `limit`: what its last whole look saw, and how long the wait took.
template <typename Check>
QString WaitForCheck(Check&& check, std::chrono::milliseconds limit = Patience)
{
    QElapsedTimer waited;
    waited.start();
    const QDeadlineTimer deadline(limit);
    LookDeadline looks(deadline);
    QString seen = QStringLiteral("no look ended within the limit");
    std::chrono::milliseconds pause = FirstLook;
    for (;;) {
        looks.BeginLook();
        const QString problem = check();
        if (!looks.LookCut()) {
            if (problem.isEmpty()) {
                return {};
            }
            seen = problem;
        }
        if (deadline.hasExpired()) {
            return QStringLiteral("after %1 s of %2 s: %3")
                .arg(static_cast<double>(waited.elapsed()) / 1000, 0, 'f', 1)
                .arg(static_cast<double>(limit.count()) / 1000, 0, 'f', 1)
                .arg(seen);
        }
        Pause(std::min(pause, std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline.remainingTimeAsDuration())));
        pause = std::min(pause * 2, LongestPause);
    }
}

// A value as Qt Test shows it in a failed comparison.
template <typename Value>
QString Shown(const Value& value)
{
    const std::unique_ptr<char[]> text(QTest::toString(value));
    return QString::fromUtf8(text.get());
}

// Empty as soon as `accept` takes what `look` gives; otherwise, at the end
// of `limit`, what the last look gave.
template <typename Look, typename Accept>
QString WaitToSee(Look&& look, Accept&& accept, std::chrono::milliseconds limit = Patience)
{
    return WaitForCheck(
        [&] {
            const auto seen = look();
            return accept(seen) ? QString() : Shown(seen);
        },
        limit);
}

// Empty as soon as `look` gives `want`; otherwise, at the end of `limit`,
// what the last look gave instead.
template <typename Look, typename Value>
QString WaitForValue(Look&& look, const Value& want, std::chrono::milliseconds limit = Patience)
{
    return WaitForCheck(
        [&] {
            const auto seen = look();
            return seen == want
                       ? QString()
                       : Shown(seen) + QStringLiteral(" where ") + Shown(want) + QStringLiteral(" is wanted");
        },
        limit);
}

// True as soon as `condition` holds; false when it still does not at the
// end of `limit`.
template <typename Condition>
bool WaitUntil(Condition&& condition, std::chrono::milliseconds limit = Patience)
{
    return WaitForCheck([&] { return condition() ? QString() : QStringLiteral("not yet"); }, limit).isEmpty();
}

// True when `condition` holds at every look for the whole of `duration`:
// that nothing changes for a while.
template <typename Condition>
bool HoldsFor(Condition&& condition, std::chrono::milliseconds duration)
{
    const QDeadlineTimer deadline(duration);
    do {
        if (!condition()) {
            return false;
        }
        Pause(LookAgain);
    } while (!deadline.hasExpired());
    return condition();
}

// Empty once `check` has found what it looks for at every whole look for
// `duration` without a break, within `limit`: for an answer that may pass
// through other states first, as a window manager's to a request that the
// game then undoes. Otherwise what its last whole look saw, and how long
// the wait took. A cut look breaks the run of looks, since it saw nothing.
template <typename Check>
QString WaitToSettle(Check&& check, std::chrono::milliseconds duration,
                     std::chrono::milliseconds limit = Patience)
{
    QElapsedTimer waited;
    waited.start();
    const QDeadlineTimer deadline(limit);
    LookDeadline looks(deadline);
    QString seen = QStringLiteral("no look ended within the limit");
    QDeadlineTimer held;
    bool holding = false;
    for (;;) {
        looks.BeginLook();
        const QString problem = check();
        if (looks.LookCut()) {
            holding = false;
        } else if (!problem.isEmpty()) {
            holding = false;
            seen = problem;
        } else if (!holding) {
            holding = true;
            held = QDeadlineTimer(duration);
            seen =
                QStringLiteral("held for less than %1 s").arg(static_cast<double>(duration.count()) / 1000);
        } else if (held.hasExpired()) {
            return {};
        }
        if (deadline.hasExpired()) {
            return QStringLiteral("after %1 s of %2 s: %3")
                .arg(static_cast<double>(waited.elapsed()) / 1000, 0, 'f', 1)
                .arg(static_cast<double>(limit.count()) / 1000, 0, 'f', 1)
                .arg(seen);
        }
        Pause(LookAgain);
    }
}

// True once `condition` has held without a break for `duration`, within
// `limit` (WaitToSettle).
template <typename Condition>
bool Settles(Condition&& condition, std::chrono::milliseconds duration,
             std::chrono::milliseconds limit = Patience)
{
    return WaitToSettle([&] { return condition() ? QString() : QStringLiteral("not yet"); }, duration, limit)
        .isEmpty();
}

}  // namespace vrangsti::testing
