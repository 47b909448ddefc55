#pragma once
// Palette files: the formats that paint programs, mods and the game keep a
// palette in, read and written.
//
// Read, each recognised by its bytes, never by its name, in this order:
//   JASC-PAL   text: the lines "JASC-PAL", "0100" and the count of colours,
//              then a line "R G B" per colour (Paint Shop Pro, Aseprite,
//              GraphicsGale, the palettes that mods ship as .pal or .jasc)
//   GIMP       text: the line "GIMP Palette", then lines "Name: ...",
//              "Columns: ...", "# ..." (comments) and "R G B NAME" per colour
//   RIFF PAL   "RIFF", a 32-bit size, "PAL ", then chunks, each a 4-byte id,
//              a 32-bit size, its bytes and one pad byte after an odd size;
//              the "data" chunk holds palVersion 0x0300 and the count of
//              entries (16 bits each), then per entry red, green, blue and a
//              flags byte that is not read
//   772 bytes  a Photoshop colour table (.act): red, green, blue per colour,
//              then the count of colours and the transparent index, 16 bits
//              big-endian each
//   768 bytes  red, green, blue per colour and nothing else (a .act without
//              its count, or a raw palette): VGA values of 6 bits when none
//              is above 63, each then times 4 as the game palettes are (see
//              FromSixBit); 8-bit values otherwise
//   N x 774    the game's PALETTES.DAT: N palettes, each 768 values of 6 bits
//              (none above 63), then 6 bytes that are not read
// Numbers are little-endian unless said otherwise. In the text formats a
// line ends in LF or CR LF and holds at most MaxPaletteLine bytes; a UTF-8
// byte order mark may stand before the first line; blanks and tabs part the
// numbers and end a line unread; blank lines are skipped. A colour line
// starts with three numbers of 0 to 255, and what follows the third is not
// read (GIMP's entry name, a fourth value that some programs add, a stray
// character a hand edit left).
//
// A palette holds 256 colours: a file that states or holds another count is
// refused, and so is a Photoshop table whose count is not 256 (its colours
// past the count are not the palette's). The transparent index of a
// Photoshop table is not read: in the sprites 254 is always the transparent
// index.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/Palette.h"

// A larger file is none of the formats: the longest text palette of 256
// colours with names and comments stays far below it.
inline constexpr std::size_t MaxPaletteFileSize = 1 << 20;
inline constexpr std::size_t MaxPaletteLine = 1024;
inline constexpr std::size_t PalettesDatBlock = 774;

enum class PaletteFault : std::uint8_t {
  // None of the formats.
  NoPaletteFile,
  // Recognised, but a line (Line, from 1) or a chunk (Line 0) is not as the
  // format has it.
  Damaged,
  // Count colours where a palette needs 256.
  ColourCount,
  // Palette K was asked for, and the file holds Count palettes, 0 to Count - 1.
  NoSuchPalette,
  // The file holds Count palettes, and none was named.
  WhichPalette,
};

struct PaletteRefusal {
  PaletteFault Fault = PaletteFault::NoPaletteFile;
  std::size_t Count = 0;
  std::size_t Line = 0;
  friend bool operator==(const PaletteRefusal&, const PaletteRefusal&) = default;
};

struct PaletteReading {
  Palette Colours{};
  // Set when the file gives no palette; Colours then means nothing.
  std::optional<PaletteRefusal> Refusal;
};

// The palette the bytes of a file hold: palette k (from 0) of a file of
// several; a file of one palette is palette 0. Without k a file of several
// is refused (WhichPalette).
PaletteReading ReadPaletteFile(std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> k);

// GIMP's own layout, with LF line ends: "GIMP Palette", "Name: " + name,
// "Columns: 16", a line "# " + comment per comment, then per colour its
// three numbers right-aligned in three places, a tab and the entry's name,
// "Index N" ("Index 254 transparent").
std::vector<std::uint8_t> EncodeGimpPalette(const Palette& palette, std::string_view name,
                                            std::span<const std::string_view> comments);

// "JASC-PAL", "0100", "256", then "R G B" per colour; the format has no
// names and no comments; CR LF line ends.
std::vector<std::uint8_t> EncodeJascPalette(const Palette& palette);

// The 772-byte Photoshop colour table: the colours, the count 256 and the
// transparent index 254.
std::vector<std::uint8_t> EncodeAdobeColourTable(const Palette& palette);
