// Every setting the game makes to its own process for Qt's sake and for
// large boards: the heap arenas, the room for large boards, the threads'
// stacks, the open-files limit and the number of Qt's painting threads, and
// standard error held while the display opens. Each compiles to nothing on
// a system that lacks it, and the game then runs as the system starts it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vrangsti {

// The settings that must come before the application is made.
void SetUpProcess();

// Once the display is open: Qt's one painting thread, where the
// descriptors left let it start.
void FitPaintingThreads();
// How many descriptors can still be opened, counted up to `most`.
int FreeDescriptors(int most);
// How many painting threads a paint may use; 0 when not even one can start,
// and a large area cannot be painted at all.
int PaintingThreads();

// The stack a thread started now gets.
std::size_t ThreadStackBytes();

// Standard error into a file in memory, until ReleaseStandardError(); where
// there is no such file it stays as it is.
void HoldStandardError();
// How many bytes were written to standard error while it was held, and the
// bytes from `from` up to `to` of them.
std::size_t HeldErrorSize();
std::string HeldError(std::size_t from, std::size_t to);
// Writes to the real standard error, also while it is held.
void WriteToRealError(std::string_view text);
// Standard error back in its place; what was held is dropped.
void ReleaseStandardError();

}  // namespace vrangsti
