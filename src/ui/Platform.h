// The thin layer between the game's platform words and Qt: twips and
// pixels, system colours by number, key codes, the modal message box, the
// end of the process and the program's folder.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>

class QKeyEvent;
class QScreen;
class QWidget;

namespace vrangsti {

// Twips per device pixel, horizontally and vertically: 15 at 96 dots per
// inch, 12 at 120. Qt scales widgets by the device pixel ratio; the board
// itself is drawn in device pixels.
struct ScreenScale {
    float TwipsPerPixelX = 15.0F;
    float TwipsPerPixelY = 15.0F;
    double DevicePixelRatio = 1.0;

    static ScreenScale Of(const QScreen* screen);

    int DevicePixelsX(double twips) const;
    int DevicePixelsY(double twips) const;
    // Widget coordinates, which Qt multiplies by the device pixel ratio.
    int LogicalPixelsX(double twips) const;
    int LogicalPixelsY(double twips) const;
    double TwipsOfLogicalX(double pixels) const;
    double TwipsOfLogicalY(double pixels) const;
};

// The colours that the game names by their number among the Windows system
// colours: 4 menu background, 14 highlighted text, 15 3-D face, 16 3-D
// shadow, taken from the application's palette.
enum class SystemColour { Menu = 4, HighlightText = 14, ButtonFace = 15, ButtonShadow = 16 };
QColor ColourOf(SystemColour colour);

// The Windows virtual-key code of a key press: 13 for either Enter key,
// 17 for either Ctrl key pressed on its own, the usual numbers for letters,
// digits and the common keys, 0 for anything else. Modifiers are ignored.
std::int16_t VirtualKeyCode(const QKeyEvent& event);

// What the windows ask of the desktop. A test replaces these to watch the
// game end without ending itself.
struct Platform {
    std::function<void(QWidget* parent, const QString& text, const QString& title)> ShowMessage;
    std::function<void()> EndProgram;
    std::filesystem::path ProgramDirectory;

    static Platform Desktop();
};

}  // namespace vrangsti
