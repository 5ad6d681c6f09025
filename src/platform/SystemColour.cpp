/*
 * Looks a system colour up in the application's palette, read afresh at each call, so a changed
 * palette shows in the next answer.
 */
#include "SystemColour.h"

#include <QGuiApplication>
#include <QPalette>

namespace vrangsti {

QColor ColourOf(SystemColour colour)
{
    const QPalette palette = QGuiApplication::palette();
    switch (colour) {
        case SystemColour::Menu:
            return palette.color(QPalette::Window);
        case SystemColour::HighlightText:
            return palette.color(QPalette::HighlightedText);
        case SystemColour::ButtonFace:
            return palette.color(QPalette::Button);
        case SystemColour::ButtonShadow:
            return palette.color(QPalette::Dark);
    }
    // Reached only by a number cast to the enum that matches none of its values.
    return palette.color(QPalette::Window);
}

}  // namespace vrangsti
