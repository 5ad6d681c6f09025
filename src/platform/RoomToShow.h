// Whether a window of a given size can be shown at all: painted by Qt's
// painting threads, in buffers, under the limits the process runs with.
#pragma once

#include <QSize>

namespace vrangsti {

// Throws std::bad_alloc where a window of `windowPixels` device pixels
// could not be painted and shown with a board of `boardCells` cells: no
// room in the address space for its buffers, the painting threads' stacks
// and two bytes a cell to spare, or no descriptor left for even one
// painting thread. Painting that cannot have its threads waits for good, or
// ends the program with a trap, so a load fails on it instead; nothing is
// taken, the room is only reserved and given back.
void EnsureRoomToShow(QSize windowPixels, double boardCells);

}  // namespace vrangsti
