// Fitting the board view and the main window to the board, and drawing it.
#pragma once

#include "BoardSurface.h"
#include "game/GameState.h"

namespace vrangsti {

// One tile of the strip is 43 pixels wide: a fixed number of the sizing,
// not measured from the picture.
inline constexpr int TilePixelWidth = 43;
inline constexpr float MarkerRadius = 120.0F;  // twips

// Sets TileWidth and sizes the view and the window. Throws when the screen's
// metrics give a tile width that a 16-bit whole number cannot hold.
void SizeBoard(GameState& state, BoardSurface& surface);

// The whole board with the player marker, drawn anew.
void Tegn(const GameState& state, BoardSurface& surface);

}  // namespace vrangsti
