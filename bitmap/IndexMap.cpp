#include "bitmap/IndexMap.h"

#include <algorithm>
#include <optional>

namespace {

ColourKey KeyOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red * 65536 + green * 256 + blue;
}

// The game index for a colour that does not stand at the file index itself:
// the highest one below 255 that has it, which keeps the 255 of the PCK
// coding's end marker out wherever another index will do.
std::optional<std::uint8_t> HighestWithColour(const ColourKeys& game, ColourKey key) {
  for (int g = 254; g >= 0; --g)
    if (game[static_cast<std::size_t>(g)] == key) return static_cast<std::uint8_t>(g);
  if (game[255] == key) return std::uint8_t{255};
  return std::nullopt;
}

}  // namespace

ColourKeys GameColourKeys(const GamePalette& palette) {
  ColourKeys keys{};
  for (std::size_t g = 0; g < keys.size(); ++g)
    keys[g] = KeyOf(4u * palette[3 * g], 4u * palette[3 * g + 1], 4u * palette[3 * g + 2]);
  return keys;
}

IndexMap MakeIndexMap(const GamePalette& palette, std::span<const std::uint8_t> filePalette) {
  const ColourKeys game = GameColourKeys(palette);
  IndexMap map{};
  const std::size_t entries = std::min<std::size_t>(filePalette.size() / 4, map.size());
  for (std::size_t f = 0; f < entries; ++f) {
    const ColourKey key = KeyOf(filePalette[4 * f + 2], filePalette[4 * f + 1], filePalette[4 * f]);
    // An unedited export keeps every index, even where a colour stands twice.
    if (game[f] == key)
      map[f] = static_cast<std::uint8_t>(f);
    else
      map[f] = HighestWithColour(game, key).value_or(0);
  }
  return map;
}
