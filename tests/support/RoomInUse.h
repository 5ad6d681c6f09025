// A board room of the test's own in use for as long as this lives: the one
// before is put back however the test function ends, also on a failed check,
// so that no later test takes room from a room already gone.
#pragma once

#include "game/BoardRoom.h"

namespace vrangsti::testing {

class RoomInUse {
public:
    explicit RoomInUse(BoardRoom& room) : before_(UseBoardRoom(room)) {}
    ~RoomInUse() { UseBoardRoom(before_); }
    RoomInUse(const RoomInUse&) = delete;
    RoomInUse& operator=(const RoomInUse&) = delete;

private:
    BoardRoom& before_;
};

}  // namespace vrangsti::testing
