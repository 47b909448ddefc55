#pragma once
#include <cstdint>
#include <functional>

#include "archive/PictureCode.h"
#include "base/Palette.h"
#include "pc/EmulatedPc.h"

inline constexpr std::uint32_t PicturesPerPage = 24;
inline constexpr std::uint8_t BackgroundIndex = 255;  // near black in both game palettes
inline constexpr std::uint8_t LabelIndex = 32;

// Hands draw the code of picture number (1 to the count) when its cell is
// drawn, to be read as it is walked. A picture whose bytes cannot be read
// throws that failure.
using PictureReader = std::function<void(std::uint32_t number, const std::function<void(const StoredCode&)>& draw)>;

// Shows pictures 1 to count, 24 to a page in three rows of eight, each
// numbered beneath it; each key press turns to the next page, and the key
// after the last page (a page of background only when the count is a
// multiple of 24) returns to text mode. Closing the window ends it the same
// way. A picture that cannot be read ends it with the failure of that read,
// leaving the graphics screen as it is.
void ShowPictures(std::uint32_t count, const Palette& palette, EmulatedPc& pc, const PictureReader& read);

// Draws the picture of code, number, with its top-left corner at (x0, y0)
// and its number beneath, clipped to the screen only. A damaged code is drawn
// as far as its bytes go; the walk ends at its first pixel below the screen.
void DrawPicture(EmulatedPc& pc, std::int16_t x0, std::int16_t y0, std::uint64_t number, const StoredCode& code);
