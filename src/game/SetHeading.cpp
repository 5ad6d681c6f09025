#include "SetHeading.h"

#include <array>

namespace vrangsti {

namespace {

struct Step {
    float x;
    float y;
};

// Index = cell value - 1; the order of the tiles in the tile strip.
constexpr std::array<Step, 8> ArrowSteps{{
    {+1, 0},   // 1 right
    {0, -1},   // 2 up
    {0, +1},   // 3 down
    {-1, 0},   // 4 left
    {-1, -1},  // 5 up and left
    {+1, -1},  // 6 up and right
    {-1, +1},  // 7 down and left
    {+1, +1},  // 8 down and right
}};

}  // namespace

bool IsArrow(std::int16_t value)
{
    return value >= 1 && value <= 8;
}

void SetHeading(Heading& heading, std::int16_t arrow)
{
    if (!IsArrow(arrow)) {
        return;
    }
    const Step& step = ArrowSteps[static_cast<std::size_t>(arrow - 1)];
    heading.StepX = step.x;
    heading.StepY = step.y;
}

}  // namespace vrangsti
