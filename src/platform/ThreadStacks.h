// The stacks of the threads that Qt starts for the game, chiefly those that
// paint a large area in bands: small, so that a window the size of the
// screen can be painted under a tight limit of address space.
#pragma once

#include <cstddef>

namespace vrangsti {

// Gives every thread started from now on without a stack size of its own a
// stack of ThreadStackBytes() instead of the stack limit (8 MiB as a rule).
// Call it before the application is made.
void KeepThreadStacksSmall();

// The stack a thread started now gets.
std::size_t ThreadStackBytes();

}  // namespace vrangsti
