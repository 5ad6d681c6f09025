/*
 * Serves bytes from memory: one source repeats a pattern without end, the other uses up a view it
 * does not own.
 */
#include "TestSources.h"

#include <algorithm>

namespace vrangsti::testing {

EndlessSource::EndlessSource(std::string head, std::string pattern)
    : head_(std::move(head)), pattern_(std::move(pattern))
{
}

std::ptrdiff_t EndlessSource::Read(char* into, std::size_t most)
{
    for (std::size_t i = 0; i < most; ++i, ++given_) {
        // With a head of 3 bytes and a pattern of 2, byte 6 is pattern_[3 % 2]; the pattern must
        // not be empty.
        into[i] = given_ < head_.size() ? head_[given_] : pattern_[(given_ - head_.size()) % pattern_.size()];
    }
    return static_cast<std::ptrdiff_t>(most);
}

PiecewiseSource::PiecewiseSource(std::string_view bytes, std::size_t piece, bool failing)
    : bytes_(bytes), piece_(piece), failing_(failing)
{
}

std::ptrdiff_t PiecewiseSource::Read(char* into, std::size_t most)
{
    if (OnRead) {
        OnRead();
    }
    if (failing_ && bytes_.empty()) {
        return -1;
    }
    // Zero once the bytes run out, unless failing_ has already returned -1.
    const std::size_t count = std::min({most, piece_, bytes_.size()});
    std::copy_n(bytes_.data(), count, into);
    bytes_.remove_prefix(count);
    return static_cast<std::ptrdiff_t>(count);
}

}  // namespace vrangsti::testing
