#pragma once
// BMP files built by hand, in the layout the export writes and in the
// layouts paint programs write: a 14-byte file header, an information header
// (40 bytes or longer), palette entries of blue, green, red and one unused
// byte, maybe a gap, and 32 bytes per row (or a sheet's width), bottom row
// first unless top-down.
#include <cstdint>
#include <span>
#include <vector>

#include "base/Palette.h"
#include "support/Bytes.h"

inline constexpr std::uint32_t OffBitsAtPixels = 0xFFFFFFFF;

struct BmpShape {
  std::uint32_t InfoSize = 40;
  std::uint32_t ColoursUsed = 0;
  // Bytes between the palette and the pixels (bfOffBits points past them).
  std::uint32_t Gap = 0;
  // bfOffBits as written; OffBitsAtPixels writes the start of the pixels.
  std::uint32_t OffBits = OffBitsAtPixels;
  bool TopDown = false;
  // Pixels a row: a multiple of 4 (a sheet's), so that no row is padded.
  std::uint32_t Width = 32;
};

// An 8-bit file shape.Width pixels wide: palette holds 4 bytes per entry;
// rowsTopFirst holds shape.Width bytes per row, top row first.
Bytes BuildBmp(std::span<const std::uint8_t> palette, const Bytes& rowsTopFirst, const BmpShape& shape = {});

// The file entry (blue, green, red, unused) of palette entry g.
Bytes PaletteEntry(const Palette& palette, std::size_t g, std::uint8_t unused = 0);
// The file entries of the given palette indexes, in order.
Bytes PaletteEntries(const Palette& palette, const std::vector<int>& gameIndexes);
// 0 to 255.
std::vector<int> AllIndexes();

// The file the export writes for these rows: the whole game palette, then
// the pixels. rowsTopFirst holds 32 palette indexes per row, top row first.
Bytes MakeBmp(const Palette& palette, const std::vector<Bytes>& rowsTopFirst);

// The exported file of SolidPicture(rows, colour).
Bytes SolidPictureBmp(const Palette& palette, int rows, std::uint8_t colour);
