// Key presses as the game numbers them: the Windows virtual-key codes.
#pragma once

#include <cstdint>

class QKeyEvent;

namespace vrangsti {

// 13 for either Enter key, 17 for either Ctrl key pressed on its own, the
// usual numbers for letters, digits and the common keys, 0 for anything
// else. Modifiers are ignored.
std::int16_t VirtualKeyCode(const QKeyEvent& event);

}  // namespace vrangsti
