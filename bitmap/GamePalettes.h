#pragma once
// The 256-colour palettes of the two games.
#include <cstdint>

#include "base/GamePalette.h"

extern const GamePalette Xcom1Palette;
extern const GamePalette Xcom2Palette;

// Xcom2Palette for any choice but 0, else Xcom1Palette.
const GamePalette& SelectedPalette(std::uint8_t paletteChoice);
