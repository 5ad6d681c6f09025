// Where the room for a board's cells and its level file's bytes comes from:
// the heap, unless the game gives a room of its own that suits blocks that
// large.
#pragma once

#include <cstddef>

namespace vrangsti {

class BoardRoom {
public:
    virtual ~BoardRoom() = default;
    // `bytes` of room, aligned for any type; throws std::bad_alloc.
    virtual void* Take(std::size_t bytes) = 0;
    // What Take gave, with the same size.
    virtual void GiveBack(void* at, std::size_t bytes) noexcept = 0;
};

// The room boards are made in now: the heap unless another was given.
BoardRoom& CurrentBoardRoom();
// Boards made from now on are made in `room`, which must outlive them; the
// room used before is returned.
BoardRoom& UseBoardRoom(BoardRoom& room);

}  // namespace vrangsti
