#include "bitmap/IndexMap.h"

#include <algorithm>

ColourKey ColourKeyOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red * 65536 + green * 256 + blue;
}

// The highest index below 255 wins, which keeps the 255 of the PCK coding's
// end marker out wherever another index will do.
std::uint8_t GameIndexOfColour(const ColourKeys& game, ColourKey key) {
  for (int g = 254; g >= 0; --g)
    if (game[static_cast<std::size_t>(g)] == key) return static_cast<std::uint8_t>(g);
  return game[255] == key ? std::uint8_t{255} : std::uint8_t{0};
}

ColourKeys GameColourKeys(const Palette& palette) {
  ColourKeys keys{};
  for (std::size_t g = 0; g < keys.size(); ++g)
    keys[g] = ColourKeyOf(palette[g].Red, palette[g].Green, palette[g].Blue);
  return keys;
}

IndexMap MakeIndexMap(const Palette& palette, std::span<const std::uint8_t> filePalette) {
  const ColourKeys game = GameColourKeys(palette);
  IndexMap map{};
  const std::size_t entries = std::min<std::size_t>(filePalette.size() / 4, map.size());
  for (std::size_t f = 0; f < entries; ++f) {
    const ColourKey key = ColourKeyOf(filePalette[4 * f + 2], filePalette[4 * f + 1], filePalette[4 * f]);
    // An unedited export keeps every index, even where a colour stands twice.
    if (game[f] == key)
      map[f] = static_cast<std::uint8_t>(f);
    else
      map[f] = GameIndexOfColour(game, key);
  }
  return map;
}
