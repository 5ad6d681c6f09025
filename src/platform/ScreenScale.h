// The screen in twips, device pixels and the widgets' logical pixels: Qt
// scales widgets by the device pixel ratio, while the board is drawn in
// device pixels.
#pragma once

#include "display/Twips.h"

#include <QRect>

class QScreen;

namespace vrangsti {

struct ScreenScale {
    PixelScale Device;  // 15 twips per device pixel at 96 dots per inch, 12 at 120
    double DevicePixelRatio = 1.0;

    static ScreenScale Of(const QScreen* screen);

    // Widget coordinates.
    PixelScale Logical() const { return Device.Times(DevicePixelRatio); }
    // The whole device pixels that a rectangle of logical pixels covers,
    // and the whole logical pixels that cover a rectangle of device pixels.
    QRect DeviceCover(const QRect& logical) const;
    QRect LogicalCover(const QRect& device) const;
    // A length of widget pixels in device pixels, rounded as Qt rounds it;
    // and the fewest device pixels that Qt gives back as `logical` widget
    // pixels, as it does a window manager's border.
    int DevicePixels(int logical) const;
    int FewestDevicePixels(int logical) const;
};

}  // namespace vrangsti
