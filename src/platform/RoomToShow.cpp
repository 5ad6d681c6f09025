#include "RoomToShow.h"

#include "ProcessSettings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace vrangsti {

void EnsureRoomToShow(QSize windowPixels, double boardCells)
{
    // Qt paints a large area in bands of 64 rows, each on a thread of its
    // pool, at most as many at once as the pool may start.
    const int bands = (windowPixels.height() + 32) / 64;
    const int threads = bands > 1 ? std::min(bands, PaintingThreads()) : 0;
    if (bands > 1 && threads == 0) {
        throw std::bad_alloc();
    }
#if defined(MAP_NORESERVE)
    constexpr std::size_t MiB = 1024 * 1024;
    const std::size_t windowBytes =
        static_cast<std::size_t>(windowPixels.width()) * static_cast<std::size_t>(windowPixels.height()) * 4;
    // The window's buffer and its copy on the way to the X server, a stack
    // a thread, and two bytes a cell to spare (the view holds the game's own
    // board, which is in place by now).
    const std::size_t bytes = 2 * windowBytes + static_cast<std::size_t>(threads) * ThreadStackBytes() +
                              static_cast<std::size_t>(boardCells) * sizeof(std::int16_t) +
                              32 * MiB;  // the rest of a paint and of the message box
    void* room = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        throw std::bad_alloc();
    }
    ::munmap(room, bytes);
#else
    static_cast<void>(boardCells);  // no address space to ask for room in
#endif
}

}  // namespace vrangsti
