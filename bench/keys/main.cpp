// Key press to pixels: presses a key through XTest and waits until XDamage
// reports that the window's pixels changed, and prints the time in
// microseconds.
//   vrangsti-keys WINDOW PRESSES KEY [--corner N] [--skip K] [--burst | --whole W H]
// WINDOW is the X window id, KEY a keycode (37 is the left Ctrl, 36 Enter).
// Each press on its own, after the window has been quiet for 30 ms, one
// line a press; --skip K presses the first K the same way without printing
// them. With --corner N, an Enter goes before every (N - 1)-th press, not
// timed: the game's player then turns at each corner of a ring of N cells a
// side. --burst presses all of them at once, as fast as the server takes
// them, and prints one time, until the last change to the pixels before the
// window is quiet for half a second, and how many changes it saw. --whole
// W H times each press until the window is W x H and every pixel of it has
// changed since the press (a press that loads a larger level).
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;
using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

constexpr std::uint8_t Enter = 36;

void Press(xcb_connection_t* connection, xcb_window_t root, std::uint8_t key)
{
    xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, root, 0, 0, 0);
}

// The next damage report; nothing after `seconds` or when the connection
// breaks.
Event NextDamage(xcb_connection_t* connection, std::uint8_t damageEvent, double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        Event event(xcb_poll_for_event(connection), &std::free);
        if (!event) {
            if (xcb_connection_has_error(connection) != 0) {
                break;
            }
            // Until the server says something, or the time is up.
            pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)) + 1);
            continue;
        }
        if ((event->response_type & 0x7f) == damageEvent + XCB_DAMAGE_NOTIFY) {
            return event;
        }
    }
    return {nullptr, &std::free};
}

class Damage {
public:
    Damage(xcb_connection_t* connection, xcb_window_t window, std::uint8_t firstEvent,
           xcb_damage_report_level_t level)
        : connection_(connection), firstEvent_(firstEvent), reports_(xcb_generate_id(connection))
    {
        xcb_damage_create(connection, reports_, window, level);
        xcb_flush(connection);
    }

    Event Next(double seconds) { return NextDamage(connection_, firstEvent_, seconds); }

    void Subtract()
    {
        xcb_damage_subtract(connection_, reports_, XCB_NONE, XCB_NONE);
        xcb_flush(connection_);
    }

    // All reports so far taken, and none for `seconds`.
    void Quiet(double seconds)
    {
        Subtract();
        while (Next(seconds)) {
            Subtract();
        }
    }

private:
    xcb_connection_t* connection_;
    std::uint8_t firstEvent_;
    xcb_damage_damage_t reports_;
};

// Which pixels of a window have changed, row by row as sorted runs.
class Coverage {
public:
    void Reset(int width, int height)
    {
        width_ = width;
        rows_.assign(static_cast<std::size_t>(std::max(height, 0)), {});
        whole_ = 0;
    }

    // Adds a changed rectangle; true once every pixel has changed.
    bool Add(int x, int y, int width, int height)
    {
        const int left = std::max(x, 0);
        const int right = std::min(x + width, width_);
        const int rows = static_cast<int>(rows_.size());
        for (int row = std::max(y, 0); row < std::min(y + height, rows) && left < right; ++row) {
            std::vector<std::pair<int, int>>& runs = rows_[static_cast<std::size_t>(row)];
            const bool wasWhole = runs.size() == 1 && runs[0] == std::make_pair(0, width_);
            std::pair<int, int> added(left, right);
            std::vector<std::pair<int, int>> merged;
            for (const auto& run : runs) {
                if (run.second < added.first || run.first > added.second) {
                    merged.push_back(run);
                } else {
                    added = {std::min(added.first, run.first), std::max(added.second, run.second)};
                }
            }
            merged.push_back(added);
            std::sort(merged.begin(), merged.end());
            runs = std::move(merged);
            if (!wasWhole && runs.size() == 1 && runs[0] == std::make_pair(0, width_)) {
                ++whole_;
            }
        }
        return !rows_.empty() && whole_ == static_cast<int>(rows_.size());
    }

private:
    int width_ = 0;
    std::vector<std::vector<std::pair<int, int>>> rows_;
    int whole_ = 0;
};

long long MicrosSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(
            stderr,
            "usage: vrangsti-keys WINDOW PRESSES KEY [--corner N] [--skip K] [--burst | --whole W H]\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int presses = std::atoi(argv[2]);
    const auto key = static_cast<std::uint8_t>(std::atoi(argv[3]));
    int corner = 0;
    int skip = 0;
    bool burst = false;
    bool whole = false;
    int wholeWidth = 0;
    int wholeHeight = 0;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--corner") == 0 && i + 1 < argc) {
            corner = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--skip") == 0 && i + 1 < argc) {
            skip = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--burst") == 0) {
            burst = true;
        } else if (std::strcmp(argv[i], "--whole") == 0 && i + 2 < argc) {
            whole = true;
            wholeWidth = std::atoi(argv[++i]);
            wholeHeight = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "vrangsti-keys: unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "vrangsti-keys: no display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_damage_id);
    if (extension == nullptr || extension->present == 0) {
        std::fprintf(stderr, "vrangsti-keys: no DAMAGE extension\n");
        return 1;
    }
    std::free(
        xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    // A report on each change after a subtract; or, for --whole, one on
    // every rectangle changed.
    Damage damage(connection, window, extension->first_event,
                  whole ? XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES : XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    // The Enter before the i-th press, if any.
    const auto turn = [&](int i) {
        if (corner > 1 && i % (corner - 1) == 0 && i > 0) {
            Press(connection, root, Enter);  // nothing on the screen changes
        }
    };

    if (burst) {
        damage.Quiet(0.030);
        const auto start = Clock::now();
        for (int i = 0; i < presses; ++i) {
            turn(i);
            Press(connection, root, key);
        }
        xcb_flush(connection);
        long long last = -1;
        int changes = 0;
        while (damage.Next(0.5)) {
            last = MicrosSince(start);
            ++changes;
            damage.Subtract();
        }
        if (last < 0) {
            std::fprintf(stderr, "vrangsti-keys: the burst changed nothing\n");
            return 1;
        }
        // Then how many times the pixels changed: about once a frame shown.
        std::printf("%lld %d\n", last, changes);
        xcb_disconnect(connection);
        return 0;
    }

    for (int i = 0; i < skip + presses; ++i) {
        turn(i);
        xcb_flush(connection);
        damage.Quiet(0.030);
        const auto start = Clock::now();
        Press(connection, root, key);
        xcb_flush(connection);
        bool seen = false;
        // Everything painted since the press counts, at whatever size the
        // window had then (a load can pass through other sizes on the way,
        // and what was painted at one of them stays); the window is shown
        // once it has its size and all of it has been painted.
        Coverage painted;
        painted.Reset(wholeWidth, wholeHeight);
        for (Event event = damage.Next(5.0); event; event = damage.Next(5.0)) {
            if (!whole) {
                seen = true;
                break;
            }
            const auto* report = reinterpret_cast<const xcb_damage_notify_event_t*>(event.get());
            const bool covered =
                painted.Add(report->area.x, report->area.y, report->area.width, report->area.height);
            if (covered && report->geometry.width == wholeWidth && report->geometry.height == wholeHeight) {
                seen = true;
                break;
            }
        }
        if (!seen) {
            std::fprintf(stderr, "vrangsti-keys: press %d %s\n", i + 1,
                         whole ? "did not paint the window whole at its size" : "changed nothing");
            return 1;
        }
        const long long micros = MicrosSince(start);
        if (i >= skip) {
            std::printf("%lld\n", micros);
            std::fflush(stdout);
        }
    }
    xcb_disconnect(connection);
    return 0;
}
