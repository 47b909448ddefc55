#pragma once
// The drawing primitives of the browser, on the PC's mode 13h screen: 320 x
// 200 pixels, one palette index each, at offset y * 320 + x of video memory.
// Coordinates are signed 16-bit; whatever lies off the screen is clipped.
// Every primitive draws straight onto the visible screen.
#include <cstdint>
#include <span>
#include <string_view>

#include "base/Palette.h"
#include "pc/EmulatedPc.h"

// INT 10h function 00h. 13h enters the graphics screen (cleared, default
// colours), 03h returns to text mode.
void SetVideoMode(EmulatedPc& pc, std::uint8_t mode);

// Writes count entries of red, green, blue (6 bits each) into the DAC from
// entry first on, right after a vertical retrace has ended, with interrupts
// disabled from the start of that retrace to the last byte. The caller keeps
// first + count within 256; no more bytes are written than colours holds.
void LoadDacPalette(EmulatedPc& pc, std::span<const std::uint8_t> colours, unsigned first, unsigned count);

// All 256 colours, each value at the DAC's 6 bits (DacValues): a game
// palette's colours are its 6-bit values again.
void LoadScreenPalette(EmulatedPc& pc, const Palette& palette);

// Fills the part of the rectangle between the corners (both inclusive, in any
// order) that lies on the screen.
void FillRect(EmulatedPc& pc, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);

void PutPixel(EmulatedPc& pc, std::int16_t x, std::int16_t y, std::uint8_t colour);

// Writes the ink of each character's glyph, 8 pixels further right each,
// with the top-left corner of the first at (x, y). Characters outside 32 to
// 127 draw nothing but still take their 8 pixels.
void DrawText(EmulatedPc& pc, std::int16_t x, std::int16_t y, std::string_view text, std::uint8_t colour);

// A coordinate computed in a wider type, as the nearest signed 16-bit value:
// what lies off the screen stays off it.
std::int16_t ScreenCoordinate(std::int64_t value);
