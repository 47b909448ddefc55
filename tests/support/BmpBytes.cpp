/*
 * Turns the game palette and top-first rows into the palette entries and flat pixel block that
 * BuildBmp takes, with its default shape.
 */
#include "support/BmpBytes.h"

#include "support/BmpFiles.h"

Bytes MakeBmp(const GamePalette& palette, const std::vector<Bytes>& rowsTopFirst) {
  Bytes entries;
  for (std::size_t entry = 0; entry < 256; ++entry) {
    // Game entries are red, green, blue and BMP wants blue first, hence offsets 2, 1, 0.
    entries.push_back(static_cast<std::uint8_t>(4 * palette[3 * entry + 2]));
    entries.push_back(static_cast<std::uint8_t>(4 * palette[3 * entry + 1]));
    entries.push_back(static_cast<std::uint8_t>(4 * palette[3 * entry]));
    entries.push_back(0);
  }
  Bytes pixels;
  for (const Bytes& row : rowsTopFirst) pixels.insert(pixels.end(), row.begin(), row.end());
  return BuildBmp(entries, pixels);
}

Bytes SolidPictureBmp(const GamePalette& palette, int rows, std::uint8_t colour) {
  return MakeBmp(palette, std::vector<Bytes>(static_cast<std::size_t>(rows), Bytes(32, colour)));
}
