#pragma once
// The 256-colour palettes of the two games.
#include <cstdint>

#include "base/GamePalette.h"

extern const GamePalette Xcom1Palette;
extern const GamePalette Xcom2Palette;

const GamePalette& SelectedPalette(Game game);
