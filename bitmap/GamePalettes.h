#pragma once
// The 256-colour palettes of the two games.
#include <cstdint>

#include "base/GamePalette.h"
#include "base/Palette.h"

// The tables as the game holds them, on the VGA's 6-bit scale.
extern const GamePalette Xcom1Palette;
extern const GamePalette Xcom2Palette;

// The palette of game as files carry it: each 6-bit value times 4.
const Palette& GameColours(Game game);
