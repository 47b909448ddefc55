#pragma once
// The 256-colour palettes of the two games: red, green, blue for each index,
// on the 6-bit scale 0 to 63 of the VGA colour registers.
#include <array>
#include <cstdint>

using GamePalette = std::array<std::uint8_t, 768>;

extern const GamePalette Xcom1Palette;
extern const GamePalette Xcom2Palette;

// Xcom2Palette for any choice but 0, else Xcom1Palette.
const GamePalette& SelectedPalette(std::uint8_t paletteChoice);
