#include "FolderLevelFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vrangsti {

namespace {

LevelError Problem(LevelProblem problem, std::string message)
{
    return LevelError{problem, 0, 0, std::move(message)};
}

// The first `limit` bytes of the file at `path`.
std::variant<LevelBytes, LevelError> ReadStart(const std::filesystem::path& path, std::size_t limit)
{
    // O_NONBLOCK: opening a named pipe must not wait for a writer. The type
    // and the size are then taken from the open descriptor, so no swap of the
    // path between a check and the open can slip a pipe or a device through.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return Problem(LevelProblem::Missing, "there is no file " + Plain(path.string()));
        }
        return Problem(LevelProblem::Unreadable, Plain(path.string()) + " cannot be opened for reading");
    }
    const struct Closing {
        int Fd;
        ~Closing() { ::close(Fd); }
    } closing{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return Problem(LevelProblem::NotRegularFile, Plain(path.string()) + " is not a regular file");
    }
    // Room for what the file held at the open, as far as a level can use it:
    // a short file takes little memory, a long one no more than the largest
    // level. A file that grows while it is read is taken as far as that room.
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    LevelBytes bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, limit)));
    std::size_t length = 0;
    while (length < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Problem(LevelProblem::Unreadable, Plain(path.string()) + " cannot be read");
        }
        length += static_cast<std::size_t>(got);
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

LevelResult ReadLevelFile(const std::filesystem::path& path)
{
    auto text = ReadStart(path, MaxLevelTextLength);
    if (auto* error = std::get_if<LevelError>(&text)) {
        return std::move(*error);
    }
    const LevelBytes& bytes = std::get<LevelBytes>(text);
    return ReadLevel(std::string_view(bytes.data(), bytes.size()));
}

std::variant<LevelBytes, LevelError> FolderLevelFiles::Read(const std::string& name, std::size_t limit) const
{
    const std::filesystem::path path = folder_ / name;
    if (!folder_.is_absolute()) {
        return Problem(LevelProblem::Missing, "there is no file " + Plain(path.string()));
    }
    return ReadStart(path, limit);
}

}  // namespace vrangsti
