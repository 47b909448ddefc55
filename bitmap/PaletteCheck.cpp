/*
 * Counts the pixels whose colours are missing from each of two palettes. The constructor sorts
 * both palettes' keys once, so that each colour costs two binary searches; CountIndexedPixels
 * feeds in a whole indexed picture, one call per file index in use.
 */
#include "bitmap/PaletteCheck.h"

#include <algorithm>

#include "base/Canvas.h"

namespace {

ColourKeys SortedKeys(const Palette& palette) {
  ColourKeys keys = GameColourKeys(palette);
  std::sort(keys.begin(), keys.end());
  return keys;
}

bool Holds(const ColourKeys& sorted, ColourKey colour) { return std::binary_search(sorted.begin(), sorted.end(), colour); }

}  // namespace

PaletteCheck::PaletteCheck(const Palette& chosen, const Palette& other)
    : ChosenPalette(chosen), ChosenKeys(SortedKeys(chosen)), OtherKeys(SortedKeys(other)) {}

void PaletteCheck::Count(ColourKey colour, std::uint64_t pixels) {
  if (!Holds(ChosenKeys, colour)) LackingChosen += pixels;
  if (!Holds(OtherKeys, colour)) LackingOther += pixels;
}

// One such pixel is enough to keep DrawnForOther false, since LackingOther is then above 0.
void PaletteCheck::CountColourless(std::uint64_t pixels) {
  LackingChosen += pixels;
  LackingOther += pixels;
}

void CountIndexedPixels(PaletteCheck& check, const IndexUses& uses, const IndexMap& map,
                        std::span<const std::uint8_t> filePalette) {
  const std::size_t entries = filePalette.size() / 4;
  for (std::size_t f = 0; f < uses.size(); ++f) {
    // Game indexes 254 and 255 are left out, as is a file index that no pixel uses.
    if (uses[f] == 0 || map[f] >= TransparentIndex) continue;
    if (f < entries)
      check.Count(ColourKeyOf(filePalette[4 * f + 2], filePalette[4 * f + 1], filePalette[4 * f]), uses[f]);
    else
      check.CountColourless(uses[f]);
  }
}
