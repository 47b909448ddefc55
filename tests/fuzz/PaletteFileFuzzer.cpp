// Any bytes read as a palette file, with or without a palette number: a
// palette, or one reason why they give none that fits the bytes and the
// number; the binary forms give exactly their bytes; and the palette, put
// through each writer, reads back to itself.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Palette.h"
#include "bitmap/PaletteFile.h"
#include "fuzz/Check.h"
#include "fuzz/FuzzInput.h"

namespace {

// A text palette (a byte order mark may stand before it) or a RIFF one: the
// forms that sizes alone do not make.
bool Tagged(const Bytes& file) {
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  // The length is tested before substr, which throws when its start lies past the end, as it would
  // for a file of only the four bytes RIFF.
  if (bytes.starts_with("RIFF") && bytes.size() >= 12 && bytes.substr(8, 4) == "PAL ") return true;
  // The mark is skipped for the text forms only; a RIFF file with one in front is not tagged.
  const std::string_view text = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
  return text.starts_with("JASC-PAL") || text.starts_with("GIMP Palette");
}

// Needs 768 bytes from at on. The products are compared as int and do not wrap, so a value of 64
// times 4 is 256 and matches no colour byte.
bool HoldsAsTheyStand(const Palette& palette, const Bytes& values, std::size_t at, int times) {
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const Colour& c = palette[i];
    if (c.Red != times * values[at + 3 * i] || c.Green != times * values[at + 3 * i + 1] ||
        c.Blue != times * values[at + 3 * i + 2])
      return false;
  }
  return true;
}

bool SixBit(const Bytes& values, std::size_t at) {
  for (std::size_t v = 0; v < 768; ++v)
    if (values[at + v] > 63) return false;
  return true;
}

// A DAC value is worth steps of 4, so rounding down loses 3 at most: 255 may show as 252, but not
// as 251 or 256.
bool RoundedDown(std::uint8_t value, std::uint8_t shown) { return shown <= value && value - shown < 4; }

void CheckRefusal(const PaletteRefusal& why, const Bytes& file, std::optional<std::uint64_t> k) {
  switch (why.Fault) {
    case PaletteFault::NoPaletteFile:
      // A tagged file may still be refused as no palette file when it is too large, whatever it
      // starts with.
      Check(!Tagged(file) || file.size() > MaxPaletteFileSize, "a file that starts as a palette file is one");
      break;
    case PaletteFault::Damaged:
      Check(Tagged(file), "only a text or a RIFF palette is damaged");
      // Each line but the last uses up at least one byte for its end, so a file of n bytes has no
      // more than n + 1 lines.
      Check(why.Line <= file.size() + 1, "a damaged line lies within the file or just after it");
      break;
    case PaletteFault::ColourCount:
      Check(why.Count != 256, "256 colours are a palette");
      break;
    case PaletteFault::NoSuchPalette:
      // k counts from 0, so with a Count of 1 only palette 0 exists and k = 1 is the first to be
      // refused. Without a number this refusal must not come at all.
      Check(k && *k >= why.Count && why.Count >= 1, "only a palette past the last is no such palette");
      break;
    case PaletteFault::WhichPalette:
      Check(!k && why.Count > 1 && file.size() == why.Count * PalettesDatBlock,
            "only a file of several palettes asks which");
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  // 0 names no palette; any other value v names palette v - 1.
  const std::uint8_t named = input.Byte();
  const std::optional<std::uint64_t> k = named == 0 ? std::nullopt : std::optional<std::uint64_t>(named - 1);
  const Bytes file = input.Rest();

  const PaletteReading reading = ReadPaletteFile(file, k);
  // From here on the file was accepted, so the checks below may index its bytes by the sizes they
  // test.
  if (reading.Refusal) {
    CheckRefusal(*reading.Refusal, file, k);
    return 0;
  }
  const Palette& colours = reading.Colours;
  Check(file.size() <= MaxPaletteFileSize, "a palette file is at most MaxPaletteFileSize bytes");
  if (!Tagged(file)) {
    // The size decides the form. A file of 772 bytes holds its values as they stand even when all
    // are below 64, while one of 768 with no value above 63 is taken as 6-bit and multiplied by 4.
    // Any other size has to be whole blocks, of which palette k starts at k times
    // PalettesDatBlock.
    if (file.size() == 772)
      Check(HoldsAsTheyStand(colours, file, 0, 1) && file[768] == 1 && file[769] == 0,
            "a colour table of 256 holds its bytes");
    else if (file.size() == 768)
      Check(HoldsAsTheyStand(colours, file, 0, SixBit(file, 0) ? 4 : 1), "768 values as they stand, 6-bit ones times 4");
    else
      Check(file.size() % PalettesDatBlock == 0 && HoldsAsTheyStand(colours, file, PalettesDatBlock * k.value_or(0), 4),
            "palette k of the game's file is its block's values times 4");
  } else {
    Check(k.value_or(0) == 0, "a file of one palette has palette 0 alone");
  }

  const std::array<std::string_view, 1> comments = {"fuzzed"};
  for (const Bytes& written : {EncodeGimpPalette(colours, "Fuzz", comments), EncodeJascPalette(colours),
                               EncodeAdobeColourTable(colours)}) {
    // No number is given, as each written file holds a single palette and so leaves nothing to
    // choose.
    const PaletteReading back = ReadPaletteFile(written, std::nullopt);
    Check(!back.Refusal && back.Colours == colours, "a palette written reads back to itself");
  }
  // Colours go down to the DAC's 6 bits and back up, which loses the two lowest bits of each
  // value, so this trip is checked with RoundedDown and not for equality.
  const GamePalette dac = DacValues(colours);
  const Palette shown = FromSixBit(dac);
  for (std::size_t i = 0; i < colours.size(); ++i)
    Check(RoundedDown(colours[i].Red, shown[i].Red) && RoundedDown(colours[i].Green, shown[i].Green) &&
              RoundedDown(colours[i].Blue, shown[i].Blue),
          "the DAC's value is the file's rounded down");
  return 0;
}
