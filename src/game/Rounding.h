// The game's one rule for turning a float into a whole number.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace vrangsti {

// Nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5
// gives 4). The default floating-point rounding mode is exactly that rule.
inline double RoundHalfEven(double value)
{
    return std::nearbyint(value);
}

// The rounded value as a 16-bit signed integer, or nothing when it does not
// fit (NaN and the infinities included).
inline std::optional<std::int16_t> ToInt16(double value)
{
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

}  // namespace vrangsti
