#pragma once
// The 8 x 8 font of the browser's screen: one glyph for each character code
// 32 to 127, 8 bytes each, top row first; in each byte bit 7 is the leftmost
// column, and a set bit is ink.
#include <array>
#include <cstdint>

inline constexpr int FirstGlyph = 32;
inline constexpr int LastGlyph = 127;
inline constexpr int GlyphSize = 8;

using FontTable = std::array<std::uint8_t, (LastGlyph - FirstGlyph + 1) * GlyphSize>;

extern const FontTable Font8x8;
