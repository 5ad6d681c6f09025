// Both windows of the game keep the one size the game gives them, whatever
// the desktop offers or does.
#pragma once

class QWidget;

namespace vrangsti {

// Asks for a title bar with the close button only and for a fixed size, and
// holds the window to it: when the desktop maximises, fullscreens or
// resizes the window anyway, the window goes straight back to its own size
// with its top left corner where it was. The size is the one last given
// with setFixedSize. Call it before the window is first shown.
void MakeFixedWithCloseButtonOnly(QWidget& window);

}  // namespace vrangsti
