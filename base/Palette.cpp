/*
 * Converts between a flat table of red, green, blue bytes, colour i at 3 * i, and 8-bit colours;
 * scaling up multiplies by exactly 4, so the division brings each 6-bit value back: 63 becomes
 * 252, then 63.
 */
#include "base/Palette.h"

#include <cstddef>

Palette FromSixBit(const GamePalette& sixBit) {
  Palette palette;
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = {static_cast<std::uint8_t>(4 * sixBit[3 * i]), static_cast<std::uint8_t>(4 * sixBit[3 * i + 1]),
                  static_cast<std::uint8_t>(4 * sixBit[3 * i + 2])};
  return palette;
}

GamePalette DacValues(const Palette& palette) {
  GamePalette values;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    values[3 * i] = static_cast<std::uint8_t>(palette[i].Red / 4);
    values[3 * i + 1] = static_cast<std::uint8_t>(palette[i].Green / 4);
    values[3 * i + 2] = static_cast<std::uint8_t>(palette[i].Blue / 4);
  }
  return values;
}
