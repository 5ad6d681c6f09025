// How much room in the address space the room check of a load asks for,
// found by trying it under limits of the address space.
#pragma once

#include "platform/RoomToShow.h"
#include "support/ProcessMemory.h"

#include <QSize>

#include <new>
#include <optional>

#include <sys/resource.h>

namespace vrangsti::testing {

inline constexpr long MiB = 1024 * 1024;

// Runs `work` with the address space limited to `headroom` bytes beyond what
// the process holds now, and gives its result.
template <typename Work>
auto WithinHeadroom(long headroom, Work work)
{
    rlimit before{};
    ::getrlimit(RLIMIT_AS, &before);
    const std::optional<long> size = OwnKilobytes("VmSize");
    rlimit limit = before;
    limit.rlim_cur = static_cast<rlim_t>(size.value_or(0) * 1024 + headroom);
    ::setrlimit(RLIMIT_AS, &limit);
    const auto result = work();
    ::setrlimit(RLIMIT_AS, &before);
    return result;
}

// Whether the room check finds room for `pixels` and `cells` within
// `headroom`.
inline bool RoomWithin(long headroom, QSize pixels, double cells)
{
    return WithinHeadroom(headroom, [&] {
        try {
            EnsureRoomToShow(pixels, cells);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    });
}

// The least headroom, to a MiB, in which it does.
inline long RoomNeeded(QSize pixels, double cells)
{
    long low = 0;
    long high = 4096 * MiB;
    while (high - low > MiB) {
        const long middle = (low + high) / 2;
        (RoomWithin(middle, pixels, cells) ? high : low) = middle;
    }
    return high;
}

}  // namespace vrangsti::testing
