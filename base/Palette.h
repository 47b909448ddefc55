#pragma once
// A palette as files hold it: 256 colours of 8-bit red, green and blue. The
// game palettes are made from their 6-bit tables by FromSixBit, the one place
// that scales a VGA value up, and the window's DAC gets DacValues, the one
// place that scales down: a file that holds a game palette then shows exactly
// as the game palette does.
#include <array>
#include <cstdint>

#include "base/GamePalette.h"

struct Colour {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

using Palette = std::array<Colour, 256>;

// Each 6-bit value v as 4 * v (0 to 252), as the BMP and PNG files carry the
// game palettes.
Palette FromSixBit(const GamePalette& sixBit);

// Each value v as v / 4, rounded down: the DAC's 6 bits. The inverse of
// FromSixBit; a value that is no multiple of 4 goes to the nearest below.
GamePalette DacValues(const Palette& palette);
