// Turning an arrow into a direction of travel.
#pragma once

#include "GameState.h"

#include <cstdint>

namespace vrangsti {

// For an arrow (1 to 8) both steps are written; any other value leaves the
// heading exactly as it was.
void SetHeading(Heading& heading, std::int16_t arrow);

// Whether a cell value is one of the eight arrows.
bool IsArrow(std::int16_t value);

}  // namespace vrangsti
