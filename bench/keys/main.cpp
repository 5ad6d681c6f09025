// Key press to pixels: presses a key through XTest and waits until XDamage
// reports that the window's pixels changed, again and again, and prints
// each time in microseconds. With --corner N, an Enter goes before every
// N-th press, not timed: the game's player then turns at each corner of a
// ring of N cells a side.
//   vrangsti-keys WINDOW PRESSES KEY [--corner N]
// WINDOW is the X window id, KEY a keycode (37 is the left Ctrl, 36 Enter).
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

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

void Press(xcb_connection_t* connection, xcb_window_t root, std::uint8_t key)
{
    xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_flush(connection);
}

// Waits for the next damage report of `damage`; false after `seconds`.
bool WaitForDamage(xcb_connection_t* connection, std::uint8_t damageEvent, double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(connection),
                                                                         &std::free);
        if (!event) {
            if (xcb_connection_has_error(connection) != 0) {
                return false;
            }
            // Until the server says something, or the time is up.
            pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)) + 1);
            continue;
        }
        if ((event->response_type & 0x7f) == damageEvent + XCB_DAMAGE_NOTIFY) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: vrangsti-keys WINDOW PRESSES KEY [--corner N]\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int presses = std::atoi(argv[2]);
    const auto key = static_cast<std::uint8_t>(std::atoi(argv[3]));
    int corner = 0;
    if (argc >= 6 && std::strcmp(argv[4], "--corner") == 0) {
        corner = std::atoi(argv[5]);
    }
    constexpr std::uint8_t Enter = 36;

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "vrangsti-keys: no display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (damage == nullptr || damage->present == 0) {
        std::fprintf(stderr, "vrangsti-keys: no DAMAGE extension\n");
        return 1;
    }
    std::free(
        xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    const xcb_damage_damage_t reports = xcb_generate_id(connection);
    xcb_damage_create(connection, reports, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(connection);

    for (int i = 0; i < presses; ++i) {
        if (corner > 1 && i % (corner - 1) == 0 && i > 0) {
            Press(connection, root, Enter);  // turn; nothing on the screen changes
        }
        // Quiet before each press: the last one's reports all taken, and
        // none for 30 ms.
        xcb_damage_subtract(connection, reports, XCB_NONE, XCB_NONE);
        xcb_flush(connection);
        while (WaitForDamage(connection, damage->first_event, 0.030)) {
            xcb_damage_subtract(connection, reports, XCB_NONE, XCB_NONE);
            xcb_flush(connection);
        }
        const auto start = Clock::now();
        Press(connection, root, key);
        if (!WaitForDamage(connection, damage->first_event, 5.0)) {
            std::fprintf(stderr, "vrangsti-keys: press %d changed nothing\n", i + 1);
            return 1;
        }
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        std::printf("%lld\n", static_cast<long long>(micros));
        std::fflush(stdout);
    }
    xcb_disconnect(connection);
    return 0;
}
