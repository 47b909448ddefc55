/*
 * Reads a palette of 256 colours from the bytes of a file, telling the format by its first bytes
 * or, failing that, by its size, and encodes palettes in three formats. ReadPaletteFile calls
 * Read, which picks one reader; each reader returns a full palette or leaves through Refuse, whose
 * exception ReadPaletteFile turns back into a value. The text readers share TextLines, which keeps
 * the line number for refusals, and ReadColourLines.
 */
#include "bitmap/PaletteFile.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/Canvas.h"
#include "base/LittleEndian.h"

namespace {

// How a reader gives up; caught in ReadPaletteFile and handed out as a value.
struct Refused {
  PaletteRefusal Why;
};

// A line of 0 means that the fault belongs to no single line, as lines count from 1.
[[noreturn]] void Refuse(PaletteFault fault, std::size_t count = 0, std::size_t line = 0) {
  throw Refused{{fault, count, line}};
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view JascHeader = "JASC-PAL";
constexpr std::string_view GimpHeader = "GIMP Palette";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The lines of a text palette, one at a time, without their line ends and
// the blanks before them.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : Text(text.starts_with(ByteOrderMark) ? text.substr(3) : text) {}

  bool Next(std::string_view& line) {
    if (At >= Text.size()) return false;
    // A last line without a line end runs to the end of the text. At then lies one past it, which
    // the test above takes as the end; a final line end adds no empty line.
    const std::size_t end = std::min(Text.find('\n', At), Text.size());
    line = Text.substr(At, end - At);
    At = end + 1;
    ++Number;
    // Measured before trimming, so trailing blanks count towards the limit.
    if (line.size() > MaxPaletteLine) Refuse(PaletteFault::Damaged, 0, Number);
    while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    return true;
  }

  // The line that Next gave last, counted from 1.
  std::size_t LineNumber() const { return Number; }

 private:
  std::string_view Text;
  std::size_t At = 0;
  std::size_t Number = 0;
};

void SkipBlanks(std::string_view line, std::size_t& at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
}

// The decimal number at at, at most largest, and at past it; none where no
// digit stands or the number is larger.
std::optional<unsigned> ReadNumber(std::string_view line, std::size_t& at, unsigned largest) {
  if (at >= line.size() || line[at] < '0' || line[at] > '9') return std::nullopt;
  unsigned value = 0;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
    value = 10 * value + static_cast<unsigned>(line[at] - '0');
    // Tested after each digit, so value cannot overflow however long the number is: with largest
    // 255, \"256\" goes 2, 25, 256 and is refused there.
    if (value > largest) return std::nullopt;
  }
  return value;
}

// Three numbers of 0 to 255 parted by blanks; the rest of the line is not read.
std::optional<Colour> ColourLine(std::string_view line) {
  std::size_t at = 0;
  std::uint8_t values[3] = {};
  for (std::size_t c = 0; c < 3; ++c) {
    const std::size_t before = at;
    SkipBlanks(line, at);
    // Numbers after the first need a blank before them: \"1 2,3\" fails at the comma.
    if (c > 0 && at == before) return std::nullopt;
    const std::optional<unsigned> value = ReadNumber(line, at, 255);
    if (!value) return std::nullopt;
    values[c] = static_cast<std::uint8_t>(*value);
  }
  return Colour{values[0], values[1], values[2]};
}

// The colour lines from here to the end; lines that skip says are not
// colours are passed over, any other line that is no colour is damage.
// Returns how many there are; the first 256 go into palette.
template <typename Skip>
std::size_t ReadColourLines(TextLines& lines, Palette& palette, Skip skip) {
  std::size_t held = 0;
  std::string_view line;
  while (lines.Next(line)) {
    std::size_t start = 0;
    SkipBlanks(line, start);
    // Empty lines are passed over in every format, and skip sees the line without its leading
    // blanks.
    if (start == line.size() || skip(line.substr(start))) continue;
    const std::optional<Colour> colour = ColourLine(line);
    if (!colour) Refuse(PaletteFault::Damaged, 0, lines.LineNumber());
    if (held < palette.size()) palette[held] = *colour;
    // Counts on past 256, so that a refusal can give the true number of colours.
    ++held;
  }
  return held;
}

// The next line must be expected; a file that ends before it is damaged
// where the line is missing.
void ExpectLine(TextLines& lines, std::string_view expected) {
  std::string_view line;
  if (!lines.Next(line)) Refuse(PaletteFault::Damaged, 0, lines.LineNumber() + 1);
  if (line != expected) Refuse(PaletteFault::Damaged, 0, lines.LineNumber());
}

Palette ReadJasc(std::string_view text) {
  TextLines lines(text);
  ExpectLine(lines, JascHeader);
  ExpectLine(lines, "0100");
  std::string_view line;
  if (!lines.Next(line)) Refuse(PaletteFault::Damaged, 0, lines.LineNumber() + 1);
  std::size_t at = 0;
  // The number must start the line and fill it: \"256 x\" leaves at at 3 and is damage.
  const std::optional<unsigned> stated = ReadNumber(line, at, 65535);
  if (!stated || at != line.size()) Refuse(PaletteFault::Damaged, 0, lines.LineNumber());
  Palette palette{};
  const std::size_t held = ReadColourLines(lines, palette, [](std::string_view) { return false; });
  // Checked only after the colour lines, so a damaged line is reported before a wrong count. A
  // file stating 16 is refused with 16 even if it holds 256 colours.
  if (*stated != palette.size()) Refuse(PaletteFault::ColourCount, *stated);
  if (held != palette.size()) Refuse(PaletteFault::ColourCount, held);
  return palette;
}

Palette ReadGimp(std::string_view text) {
  TextLines lines(text);
  ExpectLine(lines, GimpHeader);
  Palette palette{};
  // These lines may stand anywhere after the header, and as often as they like.
  const std::size_t held = ReadColourLines(lines, palette, [](std::string_view line) {
    return line.starts_with('#') || line.starts_with("Name:") || line.starts_with("Columns:");
  });
  if (held != palette.size()) Refuse(PaletteFault::ColourCount, held);
  return palette;
}

bool IsRiffPalette(std::span<const std::uint8_t> bytes) {
  // Bytes 4 to 7, the size the file states for itself, are not looked at.
  return bytes.size() >= 12 && AsText(bytes.first(4)) == "RIFF" && AsText(bytes.subspan(8, 4)) == "PAL ";
}

// Walks the chunks after the 12-byte header, each a 4-byte name, a 4-byte length and its body,
// until it meets \"data\". Positions are 64 bits wide, so adding a stated length of up to 2^32 - 1
// cannot wrap.
Palette ReadRiff(std::span<const std::uint8_t> bytes) {
  std::uint64_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint64_t length = ReadDword(bytes, static_cast<std::size_t>(at + 4));
    const std::uint64_t body = at + 8;
    if (AsText(bytes.subspan(static_cast<std::size_t>(at), 4)) == "data") {
      // The first 4 bytes of the body hold the two words read below, so a shorter one cannot be
      // read.
      if (length < 4 || body + length > bytes.size()) Refuse(PaletteFault::Damaged);
      const auto data = bytes.subspan(static_cast<std::size_t>(body), static_cast<std::size_t>(length));
      const std::size_t entries = ReadWord(data, 2);
      // For 256 entries the body must hold at least 4 + 4 * 256 = 1028 bytes; more is accepted.
      if (ReadWord(data, 0) != 0x0300 || 4 + 4 * entries > data.size()) Refuse(PaletteFault::Damaged);
      Palette palette{};
      if (entries != palette.size()) Refuse(PaletteFault::ColourCount, entries);
      for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {data[4 + 4 * i], data[4 + 4 * i + 1], data[4 + 4 * i + 2]};
      return palette;
    }
    // A body of odd length is followed by one filler byte: a chunk at 12 with length 5 has its
    // body at 20 and the next chunk at 26. A length past the end of the file ends the loop.
    at = body + length + (length & 1);
  }
  Refuse(PaletteFault::Damaged);
}

// 256 colours of red, green and blue as they stand.
Palette EightBit(std::span<const std::uint8_t> values) {
  // Reads just the first 768 bytes, so the 4 bytes after them in a 772-byte file do no harm.
  Palette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = {values[3 * i], values[3 * i + 1], values[3 * i + 2]};
  return palette;
}

bool IsSixBit(std::span<const std::uint8_t> values) {
  return std::all_of(values.begin(), values.end(), [](std::uint8_t v) { return v <= 63; });
}

Palette SixBit(std::span<const std::uint8_t> values) {
  GamePalette sixBit;
  std::copy_n(values.begin(), sixBit.size(), sixBit.begin());
  return FromSixBit(sixBit);
}

// Palette k of a file of count palettes; a file of one needs no k.
std::size_t Choose(std::size_t count, std::optional<std::uint64_t> k) {
  // k counts from 0: of 3 palettes, 0 to 2 can be chosen.
  if (k && *k >= count) Refuse(PaletteFault::NoSuchPalette, count);
  if (!k && count > 1) Refuse(PaletteFault::WhichPalette, count);
  return static_cast<std::size_t>(k.value_or(0));
}

Palette Read(std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> k) {
  constexpr std::size_t Values = 768;
  if (bytes.size() > MaxPaletteFileSize) Refuse(PaletteFault::NoPaletteFile);
  const std::string_view text = AsText(bytes);
  const std::string_view start = text.starts_with(ByteOrderMark) ? text.substr(3) : text;
  Palette palette;
  // The signatures are tried before the sizes, so a text palette that happens to be 768 or 772
  // bytes long is still read as text.
  if (start.starts_with(JascHeader)) {
    palette = ReadJasc(text);
  } else if (start.starts_with(GimpHeader)) {
    palette = ReadGimp(text);
  } else if (IsRiffPalette(bytes)) {
    palette = ReadRiff(bytes);
  } else if (bytes.size() == Values + 4) {
    // The count stands high byte first, so 256 is the bytes 1, 0. The last two bytes of the file
    // are not checked.
    const std::size_t count = std::size_t{bytes[Values]} << 8 | bytes[Values + 1];
    if (count != palette.size()) Refuse(PaletteFault::ColourCount, count);
    palette = EightBit(bytes);
  } else if (bytes.size() == Values) {
    // A single value above 63 makes the whole file 8-bit.
    palette = IsSixBit(bytes) ? SixBit(bytes) : EightBit(bytes);
  } else {
    const std::size_t blocks = bytes.size() / PalettesDatBlock;
    if (blocks == 0 || bytes.size() % PalettesDatBlock != 0) Refuse(PaletteFault::NoPaletteFile);
    // Every block must pass, not just the chosen one, since nothing else but the size marks this
    // format.
    for (std::size_t b = 0; b < blocks; ++b)
      if (!IsSixBit(bytes.subspan(b * PalettesDatBlock, Values))) Refuse(PaletteFault::NoPaletteFile);
    return SixBit(bytes.subspan(Choose(blocks, k) * PalettesDatBlock, Values));
  }
  // The formats above hold one palette, so any k but 0 is refused, though only after the content
  // has been read: a fault in the file is reported first.
  Choose(1, k);
  return palette;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// Only Refused is caught; any other exception passes through. With a refusal the palette returned
// is just a blank one.
PaletteReading ReadPaletteFile(std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> k) {
  try {
    return {Read(bytes, k), std::nullopt};
  } catch (const Refused& refused) {
    return {Palette{}, refused.Why};
  }
}

// ReadGimp takes this text back, as it ignores what follows the third number on a line. The name
// and the comments must hold no line breaks: the text after one would stand as a line of its own
// and be read as a colour.
std::vector<std::uint8_t> EncodeGimpPalette(const Palette& palette, std::string_view name,
                                            std::span<const std::string_view> comments) {
  std::string text = "GIMP Palette\nName: " + std::string(name) + "\nColumns: 16\n";
  for (const std::string_view comment : comments) text.append("# ").append(comment).append("\n");
  for (int i = 0; i < 256; ++i) {
    const Colour& c = palette[static_cast<std::size_t>(i)];
    // The longest line, that of index 254, takes at most 34 characters.
    char line[64];
    std::snprintf(line, sizeof line, "%3d %3d %3d\tIndex %d%s\n", c.Red, c.Green, c.Blue, i,
                  i == TransparentIndex ? " transparent" : "");
    text += line;
  }
  return Bytes(text);
}

// ReadJasc takes this back: TextLines drops the carriage return before each line end.
std::vector<std::uint8_t> EncodeJascPalette(const Palette& palette) {
  std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
  for (const Colour& c : palette)
    text += std::to_string(c.Red) + " " + std::to_string(c.Green) + " " + std::to_string(c.Blue) + "\r\n";
  return Bytes(text);
}

std::vector<std::uint8_t> EncodeAdobeColourTable(const Palette& palette) {
  std::vector<std::uint8_t> table;
  table.reserve(772);
  for (const Colour& c : palette) table.insert(table.end(), {c.Red, c.Green, c.Blue});
  // The count 256 and then the transparent index, both high byte first. They bring the table to
  // 772 bytes, the size by which Read knows it.
  table.insert(table.end(), {0x01, 0x00, 0x00, static_cast<std::uint8_t>(TransparentIndex)});
  return table;
}
