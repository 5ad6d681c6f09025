#include "BoardRoom.h"

#include <new>

namespace vrangsti {

namespace {

class Heap final : public BoardRoom {
public:
    void* Take(std::size_t bytes) override { return ::operator new(bytes); }
    void GiveBack(void* at, std::size_t bytes) noexcept override { ::operator delete(at, bytes); }
};

Heap heap;
BoardRoom* current = &heap;

}  // namespace

BoardRoom& CurrentBoardRoom()
{
    return *current;
}

BoardRoom& UseBoardRoom(BoardRoom& room)
{
    BoardRoom& before = *current;
    current = &room;
    return before;
}

}  // namespace vrangsti
