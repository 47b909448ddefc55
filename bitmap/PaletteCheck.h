#pragma once
// Whether a picture file was drawn in the colours of the palette it is read
// with. A picture exported with the other game's palette and put back without
// its option matches almost no colour, and every such pixel would become
// index 0; so the import counts, as it reads the file and before the indexes
// stand, the pixels whose colour the chosen palette lacks and those whose
// colour the other palette lacks.
//
// Only pixels that do not become transparent (254) are counted: a pixel of
// alpha 0, or one whose colour the chosen palette holds at 254 or 255. A
// pixel without a colour (a BMP index beyond the file's palette) is lacking
// in both palettes.
//
// The check knows nothing of games: it compares two palettes, whichever they
// are, and it counts any number of pixels, so a picture of many cells is
// judged as one of a single cell is.
#include <array>
#include <cstdint>
#include <span>

#include "base/Palette.h"
#include "bitmap/IndexMap.h"

class PaletteCheck {
 public:
  // chosen: the palette the colours are matched against; other: the one a
  // picture drawn for the other game has.
  PaletteCheck(const Palette& chosen, const Palette& other);

  const Palette& Chosen() const { return ChosenPalette; }

  // pixels pixels of colour that do not become transparent.
  void Count(ColourKey colour, std::uint64_t pixels);
  // pixels pixels without a colour.
  void CountColourless(std::uint64_t pixels);

  // The pixels counted whose colour the chosen palette lacks: each became
  // index 0.
  std::uint64_t Lacking() const { return LackingChosen; }
  // Some pixel's colour is missing from the chosen palette, and the other
  // palette holds the colour of every pixel counted.
  bool DrawnForOther() const { return LackingChosen > 0 && LackingOther == 0; }

 private:
  Palette ChosenPalette;
  // Each palette's colours in rising order, to be searched.
  ColourKeys ChosenKeys;
  ColourKeys OtherKeys;
  std::uint64_t LackingChosen = 0;
  std::uint64_t LackingOther = 0;
};

// How many pixels of a picture hold each file index.
using IndexUses = std::array<std::uint64_t, 256>;

// Counts the pixels of a picture of file indexes: uses[f] pixels of file
// index f become game index map[f]; the colour of f is entry f of
// filePalette (blue, green, red and a spare byte), which may hold fewer than
// 256 entries.
void CountIndexedPixels(PaletteCheck& check, const IndexUses& uses, const IndexMap& map,
                        std::span<const std::uint8_t> filePalette);
