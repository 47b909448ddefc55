#pragma once
// BMP files in the layout the export writes, built by hand: the 54-byte
// header, 256 palette entries (blue, green, red, 0; each game value times 4)
// and 32 bytes per row, bottom row first.
#include <vector>

#include "bitmap/GamePalettes.h"
#include "support/TestFiles.h"

// rowsTopFirst holds 32 palette indexes per row, top row first.
Bytes MakeBmp(const GamePalette& palette, const std::vector<Bytes>& rowsTopFirst);

// The BMP file of SolidPicture(rows, colour).
Bytes SolidPictureBmp(const GamePalette& palette, int rows, std::uint8_t colour);
