#pragma once
// What the import harnesses check of an imported canvas and its colours: no
// more pixels were counted as lacking in the palette than became 0; and the
// canvas exported again (exported) reads back as itself with nothing lacking
// in its palette, and read with the other palette is taken for a picture of
// the other colours wherever a colour is lacking. decode(source, check)
// decodes the export.
#include <algorithm>
#include <cstdint>

#include "base/ByteSource.h"
#include "base/Canvas.h"
#include "bitmap/PaletteCheck.h"
#include "fuzz/Check.h"
#include "support/Bytes.h"

template <typename Decode>
void CheckExportedColours(const Canvas& canvas, const PaletteCheck& colours, const Bytes& exported,
                          const Palette& palette, const Palette& other, Decode decode) {
  const auto pixels = canvas.Pixels.begin() + 32 * canvas.Rows;
  Check(colours.Lacking() <= static_cast<std::uint64_t>(std::count(canvas.Pixels.begin(), pixels, 0)),
        "a pixel whose colour the palette lacks becomes 0");

  PaletteCheck own(palette, other);
  MemorySource source(exported, "Q");
  const Canvas back = decode(source, own);
  Check(own.Lacking() == 0, "an export has the colours of its palette");
  Check(back.Rows == canvas.Rows, "an imported picture exports and imports again with its rows");
  for (std::size_t p = 0; p < 32u * canvas.Rows; ++p)
    Check(back.Pixels[p] == canvas.Pixels[p], "an imported picture exports and imports again with its pixels");

  PaletteCheck swapped(other, palette);
  MemorySource again(exported, "Q");
  decode(again, swapped);
  Check(swapped.Lacking() == 0 || swapped.DrawnForOther(),
        "an export read with the other palette is taken for one of the other colours");
}
