#include "ScreenScale.h"

#include <QScreen>

#include <cmath>

namespace vrangsti {

namespace {

int Floor(double value)
{
    return static_cast<int>(std::floor(value));
}
int Ceil(double value)
{
    return static_cast<int>(std::ceil(value));
}

}  // namespace

ScreenScale ScreenScale::Of(const QScreen* screen)
{
    ScreenScale scale;
    if (screen == nullptr) {
        return scale;
    }
    scale.DevicePixelRatio = screen->devicePixelRatio();
    scale.Device.TwipsPerPixelX =
        static_cast<float>(TwipsPerInch / (screen->logicalDotsPerInchX() * scale.DevicePixelRatio));
    scale.Device.TwipsPerPixelY =
        static_cast<float>(TwipsPerInch / (screen->logicalDotsPerInchY() * scale.DevicePixelRatio));
    return scale;
}

QRect ScreenScale::DeviceCover(const QRect& logical) const
{
    const double ratio = DevicePixelRatio;
    return {QPoint(Floor(logical.left() * ratio), Floor(logical.top() * ratio)),
            QPoint(Ceil((logical.right() + 1) * ratio) - 1, Ceil((logical.bottom() + 1) * ratio) - 1)};
}

QRect ScreenScale::LogicalCover(const QRect& device) const
{
    const double ratio = DevicePixelRatio;
    return {QPoint(Floor(device.left() / ratio), Floor(device.top() / ratio)),
            QPoint(Ceil((device.right() + 1) / ratio) - 1, Ceil((device.bottom() + 1) / ratio) - 1)};
}

int ScreenScale::DevicePixels(int logical) const
{
    return static_cast<int>(std::lround(logical * DevicePixelRatio));
}

int ScreenScale::FewestDevicePixels(int logical) const
{
    return logical <= 0 ? 0 : Ceil((logical - 0.5) * DevicePixelRatio);
}

}  // namespace vrangsti
