// Fixed windows with the close button only.
#pragma once

class QWidget;

namespace vrangsti {

// Gives a top-level window a fixed border and a title bar with the close
// button only: no minimise, no maximise, no resizing. Call it before the
// window is first shown.
void MakeFixedWithCloseButtonOnly(QWidget& window);

}  // namespace vrangsti
