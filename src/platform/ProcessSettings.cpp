#include "ProcessSettings.h"

#include <QByteArray>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#if __has_include(<pthread.h>)
#include <pthread.h>
#endif
#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif
#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <unistd.h>
#define VRANGSTI_HAS_DESCRIPTORS 1
#endif

namespace vrangsti {

namespace {

// Qt's painting threads run Qt's own code over a few rows of pixels; a
// megabyte is many times what they take.
constexpr std::size_t SmallStack = 1024 * 1024;
// The stack a thread takes where the system does not say.
constexpr std::size_t UsualStack = 8 * 1024 * 1024;

// Descriptors kept free beside the painting threads: the level file of a
// load, the window buffer shared with the X server, which passes through a
// descriptor for a moment, and the completion message's own.
constexpr int SpareDescriptors = 4;
// Below FD_SETSIZE: a library that still uses select() cannot take a
// descriptor from 1024 up, and far more than the game ever has open.
constexpr long EnoughDescriptors = 1024;

int paintingThreads = -1;  // not fitted yet: as Qt chooses

void LimitHeapArenas()
{
#if defined(M_ARENA_MAX)
    // Qt paints a large area in bands of 64 rows, each on a thread of its
    // pool; without one shared heap each such thread reserves 64 MiB of
    // address space for a heap of its own, and under a limit of 256 MiB a
    // 1000 x 1000 board showed a black window (with it, it plays).
    mallopt(M_ARENA_MAX, 1);
#endif
}

void KeepThreadStacksSmall()
{
#if defined(__GLIBC__)
    // Qt's threads otherwise take the stack limit, 8 MiB each, and the room
    // for a pool of them decides what fits under a limit of address space:
    // with 1 MiB every board plays from 256 MiB, with the stack limit
    // boards of 195 and more needed 512 MiB.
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
#endif
}

void RaiseOpenFilesLimit()
{
#if defined(RLIMIT_NOFILE)
    // Each of Qt's painting threads takes a descriptor for its wake-ups, and
    // one that cannot have it ends the program with a trap; under a limit
    // of 16 a board of 195 did so. The hard limit is the player's word.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= static_cast<rlim_t>(EnoughDescriptors)) {
        return;
    }
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY
                         ? static_cast<rlim_t>(EnoughDescriptors)
                         : std::min(limit.rlim_max, static_cast<rlim_t>(EnoughDescriptors));
    ::setrlimit(RLIMIT_NOFILE, &limit);
#endif
}

// Standard error while it is held, and the real one kept aside.
int heldError = -1;
#if defined(VRANGSTI_HAS_DESCRIPTORS)
int realError = STDERR_FILENO;
#endif

}  // namespace

int FreeDescriptors(int most)
{
#if defined(VRANGSTI_HAS_DESCRIPTORS)
    int taken[256];
    const int wanted = std::min(most, static_cast<int>(std::size(taken)));
    int count = 0;
    while (count < wanted && (taken[count] = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)) >= 0) {
        ++count;
    }
    if (count == 0 && ::fcntl(STDIN_FILENO, F_GETFD) < 0) {
        // No standard input to copy: a descriptor of its own, then.
        const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (probe < 0) {
            return 0;
        }
        taken[count++] = probe;
        while (count < wanted && (taken[count] = ::fcntl(probe, F_DUPFD_CLOEXEC, 0)) >= 0) {
            ++count;
        }
    }
    for (int i = 0; i < count; ++i) {
        ::close(taken[i]);
    }
    return count;
#else
    return most;
#endif
}

// Where the hard limit leaves few descriptors, the window buffers go to the X
// server by copy instead of through a shared segment, whose descriptor is
// passed on the connection: under a hard limit of 8 the completion
// message's buffer could not be passed and the connection broke (status 1,
// "Did the X11 server die?") in 1 of 12 runs.
void ShareNoBuffersWhenDescriptorsAreFew()
{
    constexpr int Few = 24;
    if (FreeDescriptors(Few) < Few && qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
}

void SetUpProcess()
{
    LimitHeapArenas();
    KeepThreadStacksSmall();
    RaiseOpenFilesLimit();
    ShareNoBuffersWhenDescriptorsAreFew();
}

void FitPaintingThreads()
{
    // One painting thread. Qt's raster painting shares every fill taller
    // than 96 rows out among the threads of its pool, in bands of 64 rows
    // handed over one by one, while the painting thread waits for them all;
    // what the game's window fills so is a few pixels across and the
    // window's height (its scroll bars' lines and gradients, the margins
    // beside the board view), and for that the handing over costs far more
    // than the filling. On three cores a load that shows the scroll bars
    // painted them in 2 to 9 ms with a thread a core, in 1 to 2 ms with one.
    //
    // What the display and Qt's own threads need is open by now; the pool
    // starts its thread only when a paint asks for it. Under a hard limit
    // of 12 Qt's threads took the last descriptors and the window froze
    // waiting for the X server; with a pool sized to what is left every
    // board plays, or the load ends with the completion message.
    constexpr int Threads = 1;
    QThreadPool* pool = QThreadPool::globalInstance();
    paintingThreads = std::clamp(FreeDescriptors(Threads + SpareDescriptors) - SpareDescriptors, 0, Threads);
    pool->setMaxThreadCount(std::max(1, paintingThreads));
}

int PaintingThreads()
{
    return paintingThreads >= 0 ? paintingThreads : std::max(1, QThread::idealThreadCount());
}

std::size_t ThreadStackBytes()
{
    std::size_t size = 0;
#if defined(__GLIBC__)
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) == 0) {
        if (pthread_attr_getstacksize(&attributes, &size) != 0) {
            size = 0;
        }
        pthread_attr_destroy(&attributes);
    }
#endif
    return size != 0 ? size : UsualStack;
}

void HoldStandardError()
{
#if defined(VRANGSTI_HAS_DESCRIPTORS) && defined(MFD_CLOEXEC)
    // What the libraries under Qt write straight to standard error while the
    // display is tried (a refused X authorisation, a Wayland without a
    // compositor) waits here, so that a failure to open it leaves the one
    // line of the game alone, and the rest comes out in order once it is
    // open.
    const int file = ::memfd_create("vrangsti-start", MFD_CLOEXEC);
    if (file < 0) {
        return;
    }
    const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (real < 0) {
        ::close(file);
        return;
    }
    std::fflush(stderr);
    if (::dup2(file, STDERR_FILENO) < 0) {
        ::close(file);
        ::close(real);
        return;
    }
    heldError = file;
    realError = real;
#endif
}

std::size_t HeldErrorSize()
{
#if defined(VRANGSTI_HAS_DESCRIPTORS)
    if (heldError >= 0) {
        std::fflush(stderr);
        const off_t size = ::lseek(heldError, 0, SEEK_CUR);
        return size > 0 ? static_cast<std::size_t>(size) : 0;
    }
#endif
    return 0;
}

std::string HeldError(std::size_t from, std::size_t to)
{
    std::string text;
#if defined(VRANGSTI_HAS_DESCRIPTORS)
    char buffer[4096];
    while (heldError >= 0 && from < to) {
        const std::size_t wanted = std::min(to - from, sizeof buffer);
        const ssize_t got = ::pread(heldError, buffer, wanted, static_cast<off_t>(from));
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        from += static_cast<std::size_t>(got);
    }
#else
    static_cast<void>(from);
    static_cast<void>(to);
#endif
    return text;
}

void WriteToRealError(std::string_view text)
{
#if defined(VRANGSTI_HAS_DESCRIPTORS)
    while (!text.empty()) {
        const ssize_t written = ::write(realError, text.data(), text.size());
        if (written <= 0) {
            return;  // nowhere to say it
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
#else
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
#endif
}

void ReleaseStandardError()
{
#if defined(VRANGSTI_HAS_DESCRIPTORS)
    if (heldError < 0) {
        return;
    }
    std::fflush(stderr);
    ::dup2(realError, STDERR_FILENO);
    ::close(realError);
    realError = STDERR_FILENO;
    ::close(heldError);
    heldError = -1;
#endif
}

}  // namespace vrangsti
