// Where the room for a board's cells and its level file's bytes comes from:
// a room that keeps what the last loads gave back, unless the game gives one
// of its own.
#pragma once

#include <cstddef>
#include <vector>

namespace vrangsti {

class BoardRoom {
public:
    virtual ~BoardRoom() = default;
    // `bytes` of room, aligned for any type; throws std::bad_alloc.
    virtual void* Take(std::size_t bytes) = 0;
    // What Take gave, with the same size.
    virtual void GiveBack(void* at, std::size_t bytes) noexcept = 0;
    // Room for a board of up to `bytes`, made ready before a load asks for
    // it, where the room keeps blocks for later loads; a room that keeps
    // none has nothing to make ready. Where there is no room, nothing is
    // made, and the load asks for it as it would have.
    virtual void Prepare(std::size_t bytes) noexcept { static_cast<void>(bytes); }
};

// Blocks of a megabyte and more (the cells of a board from 725 x 725, the
// bytes of a file read whole from 1024 x 1024) are kept when they are given
// back, at most two, the largest, and handed to the next Take they are
// large enough for: a load keeps the old board until the new one is read,
// so the old board's room serves the next load. Written before, their
// pages need not be found and cleared by the system again, which costs the
// first load of a 2000 x 2000 level some 5 ms on its 8 MB of cells here. A
// Take that no kept block is large enough for gives the kept ones back to
// the system first, so that they never sit beside a larger new one.
// Prepare makes and writes a block ahead of a load the same way, while the
// game waits for the player, and keeps it as if a load had given it back:
// what it holds at most is what the load of that board would hold. Smaller
// blocks come from the heap. For one thread.
class KeepingRoom final : public BoardRoom {
public:
    static constexpr std::size_t Large = 1024 * 1024;
    static constexpr std::size_t MostKept = 2;

    KeepingRoom() = default;
    KeepingRoom(const KeepingRoom&) = delete;
    KeepingRoom& operator=(const KeepingRoom&) = delete;
    ~KeepingRoom() override;

    void* Take(std::size_t bytes) override;
    void GiveBack(void* at, std::size_t bytes) noexcept override;
    void Prepare(std::size_t bytes) noexcept override;

    // The bytes of the blocks kept now, and where they are, largest first,
    // for the tests.
    std::size_t KeptBytes() const;
    std::vector<const void*> KeptBlocks() const;

private:
    struct Block {
        void* At = nullptr;
        std::size_t Bytes = 0;  // the room it has, which a reused block may have more of than asked
    };
    // The smallest kept block of `bytes` or more, or the end of the kept.
    std::vector<Block>::iterator SmallestKept(std::size_t bytes);
    // All the kept blocks back to the system.
    void GiveBackKept() noexcept;

    std::vector<Block> out_;   // large blocks handed out
    std::vector<Block> kept_;  // given back, largest first
};

// The room boards are made in now: a KeepingRoom unless another was given.
BoardRoom& CurrentBoardRoom();
// Boards made from now on are made in `room`, which must outlive them; the
// room used before is returned.
BoardRoom& UseBoardRoom(BoardRoom& room);

}  // namespace vrangsti
