#include "BoardPixels.h"

#include "game/Rounding.h"

#include <algorithm>

namespace vrangsti {

std::optional<std::int16_t> TileWidthTwips(const PixelScale& screen)
{
    // The product formed in floating point, as a 32-bit float.
    const std::optional<std::int16_t> rounded = ToInt16(static_cast<float>(screen.TwipsX(TilePixelWidth)));
    if (!rounded || *rounded < 1) {
        return std::nullopt;
    }
    return rounded;
}

PixelScale BoardScale(const PixelScale& screen)
{
    const std::optional<std::int16_t> tileWidth = TileWidthTwips(screen);
    if (!tileWidth) {
        return screen;  // no board is drawn there: its load fails
    }
    return {static_cast<float>(*tileWidth) / TilePixelWidth, screen.TwipsPerPixelY};
}

std::pair<int, int> CellPixels::Reaching(int pitch, int from, int to, int size)
{
    if (pitch <= 0 || to < from) {
        return {1, 1};
    }
    // Floor division, so that pixels left of or above the board count for
    // no cell.
    const auto cell = [pitch](int pixel) { return pixel >= 0 ? pixel / pitch : -((-pixel - 1) / pitch) - 1; };
    const int first = std::clamp(cell(from) + 1, 1, size + 1);
    const int last = std::clamp(cell(to) + 2, first, size + 1);
    return {first, last};
}

}  // namespace vrangsti
