// How much memory a process holds: the heap this process has in use, and
// the figures of any process's /proc/PID/status.
#pragma once

#include <cstddef>
#include <fstream>
#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; g++ ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <sys/types.h>
#include <unistd.h>

namespace vrangsti::testing {

// Bytes of heap in use right now. Under AddressSanitizer its own allocator
// keeps the count; otherwise glibc's.
inline std::size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // the arenas and the large blocks mapped alone
#endif
}

// A line of /proc/PID/status in kilobytes, such as "VmRSS" or "VmHWM" (the
// peak of resident memory); nothing when the process is gone.
inline std::optional<long> StatusKilobytes(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string label = field + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, label.size(), label) == 0) {
            return std::stol(line.substr(label.size()));
        }
    }
    return std::nullopt;
}

inline std::optional<long> OwnKilobytes(const std::string& field)
{
    return StatusKilobytes(::getpid(), field);
}

}  // namespace vrangsti::testing
