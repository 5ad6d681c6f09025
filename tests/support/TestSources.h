// Byte sources that a level file on disk cannot be: one without end, and one
// that hands its bytes out in small pieces. The tests and the fuzzer share
// them; neither needs Qt.
#pragma once

#include "game/ByteSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vrangsti::testing {

// Gives `head`, then `pattern` over and over without end, and counts what it
// gave. It cannot tell how much is left, as the base class says.
class EndlessSource final : public ByteSource {
public:
    EndlessSource(std::string head, std::string pattern);
    std::ptrdiff_t Read(char* into, std::size_t most) override;
    std::uint64_t Given() const { return given_; }

private:
    std::string head_;
    std::string pattern_;
    std::uint64_t given_ = 0;
};

// Hands out at most `piece` bytes per read, as a pipe or a slow disk may: a
// reader must give the same result however its input is split. With
// `failing` set, the read after the last byte fails as a broken disk does.
class PiecewiseSource final : public ByteSource {
public:
    PiecewiseSource(std::string_view bytes, std::size_t piece, bool failing = false);
    std::ptrdiff_t Read(char* into, std::size_t most) override;
    std::uint64_t Remaining() const override { return bytes_.size(); }

    // Called at the start of every read, to watch what the reader holds
    // while it reads.
    std::function<void()> OnRead;

private:
    std::string_view bytes_;
    std::size_t piece_;
    bool failing_;
};

}  // namespace vrangsti::testing
