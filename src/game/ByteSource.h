// Where a level's bytes come from: a file beside the program, or memory for
// the tools, the tests and the fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>

namespace vrangsti {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `most` bytes into `into`; 0 at the end, -1 when reading failed.
    virtual std::ptrdiff_t Read(char* into, std::size_t most) = 0;
    // How many more bytes reads can give, as far as the source knows now: a
    // load allocates no board that this says the source cannot hold. A
    // source that cannot tell gives the largest value.
    virtual std::uint64_t Remaining() const { return std::numeric_limits<std::uint64_t>::max(); }
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::ptrdiff_t Read(char* into, std::size_t most) override;
    std::uint64_t Remaining() const override { return bytes_.size(); }

private:
    std::string_view bytes_;
};

// A regular file opened for reading. Anything else (a directory, a named
// pipe, a device) is refused before a byte is read, so that a level path
// can never block the game or feed it without end.
class FileSource final : public ByteSource {
public:
    enum class OpenResult { Opened, Missing, NotRegularFile, Unreadable };

    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    OpenResult Open(const std::filesystem::path& path);
    std::ptrdiff_t Read(char* into, std::size_t most) override;
    // The file's size now, less what was read of it.
    std::uint64_t Remaining() const override;

private:
    int fd_ = -1;
};

}  // namespace vrangsti
