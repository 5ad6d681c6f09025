#include "FolderLevelFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <span>

namespace vrangsti {

namespace {

LevelError Problem(LevelProblem problem, std::string message)
{
    return LevelError{problem, 0, 0, std::move(message)};
}

// The bytes of a piece read at once where a file is read piece by piece:
// the bytes stay in the cache beside the cells they are turned into.
constexpr std::size_t PieceLength = 64 * 1024;

// The first `limit` bytes of the file at `path`, handed to `take` in pieces
// of `into`, which is `room` bytes long (at most `limit`), or what keeps
// them from being read. `size(bytes)` is told first how many may come: the
// file's size at the open, as far as `limit`; `take(piece)` answers whether
// more are wanted.
template <typename Size, typename Take>
std::optional<LevelError> ReadStart(const std::filesystem::path& path, std::size_t limit, Size&& size,
                                    Take&& take)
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
    // As much as the file held at the open, as far as a level can use it: a
    // short file takes little memory, a long one no more than the largest
    // level. A file that grows while it is read is taken as far as that.
    const auto held = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    const auto expected = static_cast<std::size_t>(std::min<std::uint64_t>(held, limit));
    const std::span<char> into = size(expected);
    std::size_t length = 0;
    std::size_t piece = 0;
    while (length < expected) {
        if (piece == into.size()) {
            if (!take(std::string_view(into.data(), piece))) {
                return std::nullopt;
            }
            piece = 0;
        }
        const std::size_t wanted = std::min(into.size() - piece, expected - length);
        const ssize_t got = ::read(fd, into.data() + piece, wanted);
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
        piece += static_cast<std::size_t>(got);
    }
    take(std::string_view(into.data(), piece));
    return std::nullopt;
}

// The file at `path` whole, in room of its own.
std::variant<LevelBytes, LevelError> ReadWhole(const std::filesystem::path& path, std::size_t limit)
{
    LevelBytes bytes;
    std::size_t length = 0;
    const auto error = ReadStart(
        path, limit,
        [&bytes](std::size_t expected) {
            bytes.resize(expected);
            return std::span<char>(bytes.data(), bytes.size());
        },
        [&length](std::string_view piece) {
            length = piece.size();
            return true;
        });
    if (error) {
        return *error;
    }
    bytes.resize(length);
    return bytes;
}

// The file at `path` in pieces, read into room that is used again for each.
std::optional<LevelError> ReadInPieces(const std::filesystem::path& path, std::size_t limit,
                                       LevelPieces& pieces)
{
    std::unique_ptr<char[]> room;
    return ReadStart(
        path, limit,
        [&](std::size_t expected) {
            pieces.Expect(expected);
            const std::size_t length = std::min(expected, PieceLength);
            room = std::make_unique_for_overwrite<char[]>(length);
            return std::span<char>(room.get(), length);
        },
        [&pieces](std::string_view piece) { return pieces.Take(piece); });
}

// One file, whatever the name asked for.
class OneFile final : public LevelFiles {
public:
    explicit OneFile(const std::filesystem::path& path) : path_(path) {}

    std::variant<LevelBytes, LevelError> Read(const std::string& /*name*/, std::size_t limit) const override
    {
        return ReadWhole(path_, limit);
    }
    std::optional<LevelError> ReadPieces(const std::string& /*name*/, std::size_t limit,
                                         LevelPieces& pieces) const override
    {
        return ReadInPieces(path_, limit, pieces);
    }

private:
    const std::filesystem::path& path_;
};

}  // namespace

LevelResult ReadLevelFile(const std::filesystem::path& path)
{
    return ReadLevel(OneFile(path), path.filename().string());
}

std::variant<LevelBytes, LevelError> FolderLevelFiles::Read(const std::string& name, std::size_t limit) const
{
    const std::filesystem::path path = folder_ / name;
    if (!folder_.is_absolute()) {
        return Problem(LevelProblem::Missing, "there is no file " + Plain(path.string()));
    }
    return ReadWhole(path, limit);
}

std::optional<LevelError> FolderLevelFiles::ReadPieces(const std::string& name, std::size_t limit,
                                                       LevelPieces& pieces) const
{
    const std::filesystem::path path = folder_ / name;
    if (!folder_.is_absolute()) {
        return Problem(LevelProblem::Missing, "there is no file " + Plain(path.string()));
    }
    return ReadInPieces(path, limit, pieces);
}

std::optional<std::size_t> FolderLevelFiles::Length(const std::string& name) const
{
    const std::filesystem::path path = folder_ / name;
    struct stat info {};
    if (!folder_.is_absolute() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(info.st_size);
}

}  // namespace vrangsti
