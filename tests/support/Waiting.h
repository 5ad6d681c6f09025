// How the window tests wait for the window system: on a condition, with a
// time limit long enough for a loaded machine of two cores running the game
// under the sanitizers. A wait of fixed length is only right for seeing that
// nothing changes for a while (HoldsFor, Settles).
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace vrangsti::testing {

using namespace std::chrono_literals;

// The limit of a wait for something that takes a moment on an idle machine:
// a window shown, a property set, the keyboard moved, a picture drawn.
inline constexpr std::chrono::milliseconds Patience = 30s;
// The same in the milliseconds that QTRY_COMPARE_WITH_TIMEOUT takes.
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

// True as soon as `condition` holds; false when it still does not at the
// end of `limit`.
template <typename Condition>
bool WaitUntil(Condition&& condition, std::chrono::milliseconds limit = Patience)
{
    const QDeadlineTimer deadline(limit);
    std::chrono::milliseconds pause = FirstLook;
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        Pause(std::min(pause, std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline.remainingTimeAsDuration())));
        pause = std::min(pause * 2, LongestPause);
    }
    return true;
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

// True once `condition` has held without a break for `duration`, within
// `limit`: for an answer that may pass through other states first, as a
// window manager's to a request that the game then undoes.
template <typename Condition>
bool Settles(Condition&& condition, std::chrono::milliseconds duration,
             std::chrono::milliseconds limit = Patience)
{
    const QDeadlineTimer deadline(limit);
    QDeadlineTimer held;
    bool holding = false;
    for (;;) {
        if (!condition()) {
            holding = false;
        } else if (!holding) {
            holding = true;
            held = QDeadlineTimer(duration);
        } else if (held.hasExpired()) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        Pause(LookAgain);
    }
}

}  // namespace vrangsti::testing
