// The colours that the game names by their number among the Windows system
// colours, taken from the application's palette.
#pragma once

#include <QColor>

namespace vrangsti {

// 4 menu background, 14 highlighted text, 15 3-D face, 16 3-D shadow.
enum class SystemColour { Menu = 4, HighlightText = 14, ButtonFace = 15, ButtonShadow = 16 };
QColor ColourOf(SystemColour colour);

}  // namespace vrangsti
