/*
 * Loads the tile picture from the program's resources, passes its pixels through WithBlankTile and
 * keeps the result as a 32-bit image for plain copies.
 */
#include "TileStrip.h"

#include "display/TileStripPixels.h"

#include <cstring>
#include <stdexcept>

namespace vrangsti {

TileStrip::TileStrip()
{
    const QImage strip = QImage(QStringLiteral(":/vrangsti/tiles.gif")).convertToFormat(QImage::Format_RGB32);
    // Converting a null image gives a null image, so this one test covers a failed load too.
    if (strip.isNull()) {
        throw std::runtime_error("the tile strip is missing from the program");
    }
    PixelPicture pixels{strip.width(), strip.height(), {}};
    pixels.Pixels.resize(static_cast<std::size_t>(pixels.Width) * static_cast<std::size_t>(pixels.Height));
    for (int y = 0; y < pixels.Height; ++y) {
        std::memcpy(pixels.Pixels.data() + static_cast<std::size_t>(y) * pixels.Width, strip.constScanLine(y),
                    static_cast<std::size_t>(pixels.Width) * sizeof(std::uint32_t));
    }
    const PixelPicture filled = WithBlankTile(std::move(pixels));
    picture_ = QImage(filled.Width, filled.Height, QImage::Format_RGB32);
    // Width and height are taken from the result, as the added tile makes it wider than the
    // picture loaded.
    for (int y = 0; y < filled.Height; ++y) {
        std::memcpy(picture_.scanLine(y), filled.Pixels.data() + static_cast<std::size_t>(y) * filled.Width,
                    static_cast<std::size_t>(filled.Width) * sizeof(std::uint32_t));
    }
}

}  // namespace vrangsti
