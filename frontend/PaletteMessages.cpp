/*
 * Puts the reason why a file gave no palette into one sentence. The fault picks the sentence and
 * the refusal's Line or Count fills it in; ReadPaletteOption throws the result as the text of a
 * PaletteRefused error, which ErrorMessage passes on unchanged.
 */
#include "frontend/PaletteMessages.h"

#include "base/Text.h"

namespace {

std::string Counted(std::size_t count, std::string_view what) {
  return NumberText(static_cast<std::int64_t>(count)) + " " + std::string(what) + (count == 1 ? "" : "s");
}

// Palettes are numbered from 0, so of 3 palettes the last is 2.
std::string Last(std::size_t count) { return NumberText(static_cast<std::int64_t>(count) - 1); }

}  // namespace

std::string PaletteRefusalMessage(const PaletteRefusal& refusal, std::string_view name, std::string_view k) {
  const std::string file(name);
  switch (refusal.Fault) {
    case PaletteFault::NoPaletteFile:
      return file + " is no palette file.";
    case PaletteFault::Damaged:
      if (refusal.Line == 0) return file + " is damaged.";
      return file + " is damaged at line " + NumberText(static_cast<std::int64_t>(refusal.Line)) + ".";
    case PaletteFault::ColourCount:
      return file + " holds " + Counted(refusal.Count, "colour") + ": a palette needs 256.";
    case PaletteFault::NoSuchPalette:
      // A single palette needs no range, which would read ":0 to :0".
      if (refusal.Count == 1) return file + " holds 1 palette; there is no :" + std::string(k) + ".";
      return file + " holds " + Counted(refusal.Count, "palette") + ", :0 to :" + Last(refusal.Count) +
             "; there is no :" + std::string(k) + ".";
    case PaletteFault::WhichPalette:
      return file + " holds " + Counted(refusal.Count, "palette") + ": say which, from " + file + ":0 to " + file +
             ":" + Last(refusal.Count) + ".";
  }
  return file + " is no palette file.";
}
