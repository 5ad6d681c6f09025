#include "ScreenScale.h"

#include <QGuiApplication>
#include <QScreen>

namespace vrangsti {

void AskForWholeDevicePixelRatios()
{
    for (const char* chosen :
         {"QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
        if (qEnvironmentVariableIsSet(chosen)) {
            return;
        }
    }
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
}

ScreenScale ScreenScale::Of(const QScreen* screen)
{
    ScreenScale scale;
    if (screen == nullptr) {
        return scale;
    }
    // Qt gives the rounded-off part of the desktop's scale to the logical
    // dots per inch: 120 at 1.25, 144 at 1.5, 96 at 2.
    scale.DevicePixelRatio = screen->devicePixelRatio();
    scale.Widget.TwipsPerPixelX = static_cast<float>(TwipsPerInch / screen->logicalDotsPerInchX());
    scale.Widget.TwipsPerPixelY = static_cast<float>(TwipsPerInch / screen->logicalDotsPerInchY());
    return scale;
}

}  // namespace vrangsti
