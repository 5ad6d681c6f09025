#include "Moves.h"

#include "Rounding.h"
#include "SetHeading.h"

namespace vrangsti {

KeyResult TurnOrMove(GameState& state, std::int16_t keyCode)
{
    if (keyCode == KeyEnter) {
        SetHeading(state.Heading, state.Cells(state.PlayerX, state.PlayerY));
    } else if (keyCode == KeyControl) {
        const Heading& h = state.Heading;
        // Each axis on its own, in this order, compared exactly: a diagonal
        // step is refused as a whole when either axis would leave the board,
        // so the player never slides along an edge.
        if ((state.PlayerX == 1 && h.StepX == -1.0F) ||
            (state.PlayerX == state.BoardSize && h.StepX == 1.0F) ||
            (state.PlayerY == 1 && h.StepY == -1.0F) ||
            (state.PlayerY == state.BoardSize && h.StepY == 1.0F)) {
            return KeyResult::Refused;
        }
        // Summed in float and rounded back; with steps of -1, 0 and +1 on a
        // board the edge tests allow, the sum always fits.
        state.PlayerX = *ToInt16(static_cast<float>(state.PlayerX) + h.StepX);
        state.PlayerY = *ToInt16(static_cast<float>(state.PlayerY) + h.StepY);
    }
    return KeyResult::Taken;
}

}  // namespace vrangsti
