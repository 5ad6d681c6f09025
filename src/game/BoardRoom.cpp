#include "BoardRoom.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vrangsti {

KeepingRoom::~KeepingRoom()
{
    GiveBackKept();
}

std::vector<KeepingRoom::Block>::iterator KeepingRoom::SmallestKept(std::size_t bytes)
{
    // The kept ones are held largest first.
    const auto fits =
        std::find_if(kept_.rbegin(), kept_.rend(), [bytes](const Block& b) { return b.Bytes >= bytes; });
    return fits != kept_.rend() ? std::next(fits).base() : kept_.end();
}

void KeepingRoom::GiveBackKept() noexcept
{
    for (const Block& block : kept_) {
        ::operator delete(block.At, block.Bytes);
    }
    kept_.clear();
}

void* KeepingRoom::Take(std::size_t bytes)
{
    if (bytes < Large) {
        return ::operator new(bytes);
    }
    // Room to note the block now and to keep it later, so that giving it
    // back never needs memory.
    out_.reserve(out_.size() + 1);
    kept_.reserve(MostKept + 1);
    const auto fits = SmallestKept(bytes);
    if (fits != kept_.end()) {
        const Block block = *fits;
        kept_.erase(fits);
        out_.push_back(block);
        return block.At;
    }
    GiveBackKept();
    void* at = ::operator new(bytes);
    out_.push_back(Block{at, bytes});
    return at;
}

void KeepingRoom::GiveBack(void* at, std::size_t bytes) noexcept
{
    if (bytes < Large) {
        ::operator delete(at, bytes);
        return;
    }
    const auto taken = std::find_if(out_.begin(), out_.end(), [at](const Block& b) { return b.At == at; });
    const Block block = *taken;
    out_.erase(taken);
    const auto place =
        std::find_if(kept_.begin(), kept_.end(), [&block](const Block& b) { return b.Bytes < block.Bytes; });
    kept_.insert(place, block);
    if (kept_.size() > MostKept) {
        ::operator delete(kept_.back().At, kept_.back().Bytes);
        kept_.pop_back();
    }
}

void KeepingRoom::Prepare(std::size_t bytes) noexcept
{
    if (bytes < Large || SmallestKept(bytes) != kept_.end()) {
        return;
    }
    try {
        kept_.reserve(MostKept + 1);
        GiveBackKept();
        void* at = ::operator new(bytes);
        // Every byte written once now, so that the system has found and
        // cleared each page before the load writes the cells into them.
        std::memset(at, 0, bytes);
        kept_.push_back(Block{at, bytes});
    } catch (const std::bad_alloc&) {
        // The load asks for its room itself, and fails there if it must.
    }
}

std::size_t KeepingRoom::KeptBytes() const
{
    std::size_t bytes = 0;
    for (const Block& block : kept_) {
        bytes += block.Bytes;
    }
    return bytes;
}

std::vector<const void*> KeepingRoom::KeptBlocks() const
{
    std::vector<const void*> blocks;
    for (const Block& block : kept_) {
        blocks.push_back(block.At);
    }
    return blocks;
}

namespace {

// Never destroyed: a board may be given back as the program ends, after the
// objects of this file would be.
KeepingRoom& Kept()
{
    static KeepingRoom* const room = new KeepingRoom;
    return *room;
}

BoardRoom* current = nullptr;

}  // namespace

BoardRoom& CurrentBoardRoom()
{
    return current != nullptr ? *current : Kept();
}

BoardRoom& UseBoardRoom(BoardRoom& room)
{
    BoardRoom& before = CurrentBoardRoom();
    current = &room;
    return before;
}

}  // namespace vrangsti
