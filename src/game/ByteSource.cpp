#include "ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vrangsti {

std::ptrdiff_t MemorySource::Read(char* into, std::size_t most)
{
    const std::size_t count = std::min(most, bytes_.size());
    std::memcpy(into, bytes_.data(), count);
    bytes_.remove_prefix(count);
    return static_cast<std::ptrdiff_t>(count);
}

FileSource::~FileSource()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileSource::OpenResult FileSource::Open(const std::filesystem::path& path)
{
    // O_NONBLOCK: opening a named pipe must not wait for a writer. The type
    // is then checked on the open descriptor, so no swap of the path between
    // a check and the open can slip a pipe or a device through.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? OpenResult::Missing : OpenResult::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return OpenResult::NotRegularFile;
    }
    fd_ = fd;
    return OpenResult::Opened;
}

std::ptrdiff_t FileSource::Read(char* into, std::size_t most)
{
    for (;;) {
        const ssize_t got = ::read(fd_, into, most);
        if (got >= 0) {
            return got;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

std::uint64_t FileSource::Remaining() const
{
    struct stat info {};
    const off_t offset = ::lseek(fd_, 0, SEEK_CUR);
    if (::fstat(fd_, &info) != 0 || offset < 0 || info.st_size <= offset) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size - offset);
}

}  // namespace vrangsti
