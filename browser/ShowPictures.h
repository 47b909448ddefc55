#pragma once
#include <cstdint>
#include <string>

#include "archive/PictureIndex.h"
#include "bitmap/GamePalettes.h"
#include "platform/EmulatedPc.h"

inline constexpr std::uint32_t PicturesPerPage = 24;
inline constexpr std::uint8_t BackgroundIndex = 255;  // near black in both game palettes
inline constexpr std::uint8_t LabelIndex = 32;

// Shows every picture of baseName + ".pck", 24 to a page in three rows of
// eight, each numbered beneath it; each key press turns to the next page, and
// the key after the last page (a page of background only when the count is a
// multiple of 24) returns to text mode. Closing the window ends it the same
// way. A picture that cannot be read ends it with the file error, leaving the
// graphics screen as it is.
void ShowPictures(const std::string& baseName, const PictureIndex& index, const GamePalette& palette, EmulatedPc& pc);

// Draws picture number (from 1) with its top-left corner at (x0, y0) and its
// number beneath, clipped to the screen only; nothing for a number beyond the
// last picture. A damaged code is drawn as far as its bytes go.
void DrawPicture(EmulatedPc& pc, const std::string& baseName, const PictureIndex& index, std::int16_t x0,
                 std::int16_t y0, std::uint64_t number);
