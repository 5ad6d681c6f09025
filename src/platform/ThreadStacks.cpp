#include "ThreadStacks.h"

#include <pthread.h>

namespace vrangsti {

namespace {

// Qt's painting threads run Qt's own code over a few rows of pixels; a
// megabyte is many times what they take.
constexpr std::size_t SmallStack = 1024 * 1024;

}  // namespace

void KeepThreadStacksSmall()
{
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) != 0) {
        return;
    }
    std::size_t size = 0;
    if (pthread_attr_getstacksize(&attributes, &size) == 0 && (size == 0 || size > SmallStack)) {
        pthread_attr_setstacksize(&attributes, SmallStack);
        pthread_setattr_default_np(&attributes);
    }
    pthread_attr_destroy(&attributes);
}

std::size_t ThreadStackBytes()
{
    constexpr std::size_t Fallback = 8 * 1024 * 1024;
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) != 0) {
        return Fallback;
    }
    std::size_t size = 0;
    if (pthread_attr_getstacksize(&attributes, &size) != 0 || size == 0) {
        size = Fallback;
    }
    pthread_attr_destroy(&attributes);
    return size;
}

}  // namespace vrangsti
