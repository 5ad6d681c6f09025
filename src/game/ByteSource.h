// Where a level's bytes come from: a file beside the program, or memory for
// the tools, the tests and the fuzzer.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace vrangsti {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `most` bytes into `into`; 0 at the end, -1 when reading failed.
    virtual std::ptrdiff_t Read(char* into, std::size_t most) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::ptrdiff_t Read(char* into, std::size_t most) override;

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

private:
    int fd_ = -1;
};

}  // namespace vrangsti
