// Palette files read from their bytes, in every format, with every refusal;
// the writers read back; and the real palettes of the corpus and of
// palettes/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/LittleEndian.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/PaletteFile.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Values that no scaling gives back by chance: most are no multiple of 4.
Palette Sample() {
  Palette palette;
  // Red alone tells the entries apart, so a shifted or swapped entry shows. Blue wraps at 256:
  // entry 40 is {40, 215, 24}, since 280 - 256 = 24.
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7)};
  return palette;
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// std::to_string writes the 8-bit values as digits; streamed as they are, they would come out as
// characters.
std::string ColourText(const Colour& c, const std::string& between = " ") {
  return std::to_string(c.Red) + between + std::to_string(c.Green) + between + std::to_string(c.Blue);
}

// A JASC file of count colours of Sample (256 at most; more repeat the last),
// stating stated, each line through line and ended with end.
std::string Jasc(std::size_t count = 256, std::size_t stated = 256, const std::string& end = "\n",
                 const std::function<std::string(std::size_t, std::string)>& line = nullptr) {
  // Three lines stand before the colours, so entry i is on line i + 4 as long as no line callback
  // adds lines. count and stated are apart so that a file can hold another number of colours than
  // it claims.
  std::string text = "JASC-PAL" + end + "0100" + end + std::to_string(stated) + end;
  const Palette sample = Sample();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string plain = ColourText(sample[std::min<std::size_t>(i, 255)]);
    // What the callback returns may hold line ends of its own, which is how blank lines get
    // between the colours.
    text += (line ? line(i, plain) : plain) + end;
  }
  return text;
}

// Like Jasc, but the format states no number of colours, so only count decides it. Five lines come
// first, which puts entry i on line i + 6.
std::string Gimp(std::size_t count = 256, const std::function<std::string(std::size_t, std::string)>& line = nullptr) {
  std::string text = "GIMP Palette\nName: Test\nColumns: 16\n#\n# made by hand\n";
  const Palette sample = Sample();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string plain = ColourText(sample[std::min<std::size_t>(i, 255)]) + "\tIndex " + std::to_string(i);
    text += (line ? line(i, plain) : plain) + "\n";
  }
  return text;
}

std::string WithCarriageReturns(const std::string& text) {
  // Expects text with bare line feeds; a line end that already had its carriage return would get a
  // second one.
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// The defaults give a palette that reads, so a test names only what it wants different. Designated
// initialisers must follow the order of declaration, so moving a member can break the calls.
struct RiffShape {
  std::uint16_t Version = 0x0300;
  std::size_t Entries = 256;
  // A chunk of that many bytes before the data chunk (odd sizes take a pad byte).
  std::optional<std::uint32_t> Before = std::nullopt;
  // Bytes after the entries, within the data chunk.
  std::uint32_t Slack = 0;
  // Added to the data chunk's size field alone.
  std::int64_t SizeChange = 0;
  // When false, Version, Entries, Slack and SizeChange have no effect, as they all belong to the
  // data chunk.
  bool Data = true;
};

Bytes Riff(const RiffShape& shape = {}) {
  // The four dots keep the place of the size field, which can be filled in only when the whole
  // file is built.
  Bytes file = TextBytes("RIFF....PAL ");
  if (shape.Before) {
    file.insert(file.end(), {'o', 'f', 'f', 'l'});
    AppendLittle(file, *shape.Before, 4);
    // The size field states the bare size, while the bytes are rounded up to an even number: 5 is
    // stated and 6 bytes follow. A reader that forgets the pad byte looks for the next chunk one
    // byte too early.
    file.insert(file.end(), *shape.Before + (*shape.Before & 1), 7);
  }
  if (shape.Data) {
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    // The sum is signed so that SizeChange can be negative. 256 entries need 4 + 1024 = 1028
    // bytes; -4 states 1024, too few for the entries, and +1 states 1029, one byte past the end of
    // the file.
    AppendLittle(file, static_cast<std::uint64_t>(static_cast<std::int64_t>(4 + 4 * shape.Entries + shape.Slack) + shape.SizeChange), 4);
    AppendLittle(file, shape.Version, 2);
    AppendLittle(file, shape.Entries, 2);
    const Palette sample = Sample();
    for (std::size_t i = 0; i < shape.Entries; ++i) {
      const Colour& c = sample[i % 256];
      // The fourth byte is not zero, so a reader that took it for a colour value would give wrong
      // colours.
      file.insert(file.end(), {c.Red, c.Green, c.Blue, 0x05});
    }
    file.insert(file.end(), shape.Slack, 0);
  }
  // The size leaves out the first 8 bytes, the name and the field itself: the default file has 12
  // + 8 + 1028 = 1048 bytes and states 1040.
  PutLittle(file, 4, file.size() - 8, 4);
  return file;
}

Bytes EightBitValues(const Palette& palette) {
  Bytes values;
  for (const Colour& c : palette) values.insert(values.end(), {c.Red, c.Green, c.Blue});
  return values;
}

Bytes Act(std::uint16_t count) {
  Bytes file = EightBitValues(Sample());
  // The count goes high byte first, unlike the fields of the RIFF file: 256 is 1, 0 and 255 is 0,
  // 255. With the last two bytes the file has 772 bytes.
  file.insert(file.end(), {static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count), 0xFF, 0xFF});
  return file;
}

// Six-bit values: entry i of palette b is i / 4 + b, all within 0 to 63.
Bytes SixBitValues(std::size_t b = 0) {
  // Each component is one step further than the one before, and the sum wraps at 64: entry 255 of
  // palette 0 is 63, 0, 1. The step b makes the palettes differ, so reading the wrong block shows.
  Bytes values;
  for (std::size_t i = 0; i < 256; ++i)
    for (std::size_t c = 0; c < 3; ++c) values.push_back(static_cast<std::uint8_t>((i / 4 + b + c) % 64));
  return values;
}

// The expected colours come from FromSixBit itself, so the cases built on this check that the
// reader applies that scaling, not which values it gives. The comparison with the modders' text
// files covers the values.
Palette SixBitPalette(std::size_t b = 0) {
  const Bytes values = SixBitValues(b);
  GamePalette table;
  std::copy(values.begin(), values.end(), table.begin());
  return FromSixBit(table);
}

// Palettes of the game's kind, each 768 six-bit values and 6 more bytes.
Bytes PalettesDat(std::size_t blocks) {
  Bytes file;
  for (std::size_t b = 0; b < blocks; ++b) {
    const Bytes values = SixBitValues(b);
    file.insert(file.end(), values.begin(), values.end());
    // Several of these six bytes are above 63, so a reader must leave them out when it checks a
    // block for 6-bit values.
    file.insert(file.end(), {0xB7, 0x13, 0xFF, 0x76, 0xFE, 0x50});
  }
  return file;
}

// Takes the bytes by value and returns them changed, so a damaged file can be written inside a
// table of cases.
template <typename Change>
Bytes Changed(Bytes bytes, Change change) {
  change(bytes);
  return bytes;
}

// Expected decides which half of ExpectReading runs: with a palette there, Refusal is ignored;
// without one, Refusal must match in all three fields. Reads and Refuses build the two kinds.
struct ReadCase {
  std::string Name;
  Bytes File;
  // The palette asked for, counted from 0; nullopt means that none was named.
  std::optional<std::uint64_t> K;
  // What it reads to, or why it gives none.
  std::optional<Palette> Expected;
  PaletteRefusal Refusal = {};
};

ReadCase Reads(std::string name, Bytes file, Palette expected = Sample(), std::optional<std::uint64_t> k = {}) {
  return {std::move(name), std::move(file), k, expected};
}

ReadCase Refuses(std::string name, Bytes file, PaletteRefusal refusal, std::optional<std::uint64_t> k = {}) {
  return {std::move(name), std::move(file), k, std::nullopt, refusal};
}

constexpr PaletteRefusal Damaged(std::size_t line = 0) { return {PaletteFault::Damaged, 0, line}; }
constexpr PaletteRefusal Colours(std::size_t count) { return {PaletteFault::ColourCount, count, 0}; }
constexpr PaletteRefusal NoPalette{PaletteFault::NoPaletteFile, 0, 0};

void ExpectReading(const ReadCase& c) {
  SCOPED_TRACE(c.Name);
  // The reader gets the bytes alone, without a file name, so the format must be told from the
  // contents.
  const PaletteReading reading = ReadPaletteFile(c.File, c.K);
  if (c.Expected) {
    // A failed ASSERT leaves this function only, so the caller's loop goes on with the next case.
    // The text after it is built only on failure, when there is a Refusal to look into.
    ASSERT_FALSE(reading.Refusal) << "refused: fault " << static_cast<int>(reading.Refusal->Fault) << ", count "
                                  << reading.Refusal->Count << ", line " << reading.Refusal->Line;
    for (std::size_t i = 0; i < 256; ++i)
      EXPECT_EQ(reading.Colours[i], (*c.Expected)[i]) << "entry " << i << ": " << ColourText(reading.Colours[i]);
  } else {
    ASSERT_TRUE(reading.Refusal) << "read";
    // Cast to int so that a mismatch is printed as plain numbers.
    EXPECT_EQ(static_cast<int>(reading.Refusal->Fault), static_cast<int>(c.Refusal.Fault));
    EXPECT_EQ(reading.Refusal->Count, c.Refusal.Count);
    EXPECT_EQ(reading.Refusal->Line, c.Refusal.Line);
  }
}

TEST(ReadPaletteFile, JascText) {
  // A text file counts as one palette, so 0 may be asked for and 1 is refused. The count reported
  // is the one that is not 256, be it stated or held. Jasc().substr(18) begins at the first
  // colour, after 9 + 5 + 4 bytes of header, and byte 12 is the last digit of the version. The
  // line made too long has only blanks added, so its length alone refuses it.
  const std::vector<ReadCase> cases = {
      Reads("LineFeeds", TextBytes(Jasc())),
      Reads("CarriageReturnLineFeeds", TextBytes(Jasc(256, 256, "\r\n"))),
      Reads("ByteOrderMark", TextBytes("\xEF\xBB\xBF" + Jasc())),
      Reads("NoEndAfterTheLastLine", TextBytes(Jasc().substr(0, Jasc().size() - 1))),
      Reads("BlankLinesAndBlanksAround", TextBytes(Jasc(256, 256, "\n", [](std::size_t, std::string l) { return "\t " + l + " \t\r\n \r"; }))),
      Reads("TabsBetween", TextBytes(Jasc(256, 256, "\n", [](std::size_t i, std::string) { return ColourText(Sample()[i], "\t"); }))),
      // A fourth value (alpha, say) and a stray character after the third,
      // as in a real mod's file, are not read.
      Reads("FourthValue", TextBytes(Jasc(256, 256, "\n", [](std::size_t, std::string l) { return l + " 255"; }))),
      Reads("StrayCharacter", TextBytes(Jasc(256, 256, "\n", [](std::size_t i, std::string l) { return i == 79 ? l + "$" : l; }))),
      Reads("LeadingZeros", TextBytes(Jasc(256, 256, "\n", [](std::size_t i, std::string l) { return i == 3 ? "003 252 021" : l; }))),
      Reads("PaletteZeroOfOne", TextBytes(Jasc()), Sample(), 0),
      Refuses("PaletteOneOfOne", TextBytes(Jasc()), {PaletteFault::NoSuchPalette, 1, 0}, 1),
      Refuses("StatesAndHolds255", TextBytes(Jasc(255, 255)), Colours(255)),
      Refuses("StatesSixteen", TextBytes(Jasc(256, 16)), Colours(16)),
      Refuses("Holds255", TextBytes(Jasc(255, 256)), Colours(255)),
      Refuses("Holds257", TextBytes(Jasc(257, 256)), Colours(257)),
      Refuses("ValueAbove255", TextBytes(Jasc(256, 256, "\n", [](std::size_t i, std::string l) { return i == 6 ? "1 256 3" : l; })), Damaged(10)),
      Refuses("TwoValues", TextBytes(Jasc(256, 256, "\n", [](std::size_t i, std::string l) { return i == 0 ? "1 2" : l; })), Damaged(4)),
      Refuses("Commas", TextBytes(Jasc(256, 256, "\r\n", [](std::size_t i, std::string l) { return i == 1 ? "1,2,3" : l; })), Damaged(5)),
      Refuses("NoBlankBetween", TextBytes(Jasc(256, 256, "\n", [](std::size_t i, std::string l) { return i == 2 ? "1 2-3" : l; })), Damaged(6)),
      Refuses("Words", TextBytes(Jasc(256, 256, "\n", [](std::size_t i, std::string l) { return i == 255 ? "end" : l; })), Damaged(259)),
      Refuses("LineTooLong", TextBytes(Jasc(256, 256, "\n", [](std::size_t i, std::string l) { return i == 9 ? l + std::string(1100, ' ') : l; })), Damaged(13)),
      Refuses("OtherVersion", Changed(TextBytes(Jasc()), [](Bytes& b) { b[12] = '1'; }), Damaged(2)),
      Refuses("CountWithWords", TextBytes("JASC-PAL\n0100\n256 colours\n" + Jasc().substr(18)), Damaged(3)),
      Refuses("HeaderOnly", TextBytes("JASC-PAL\n"), Damaged(2)),
      Refuses("LongerFirstLine", TextBytes("JASC-PALETTE\n" + Jasc().substr(9)), Damaged(1)),
  };
  for (const ReadCase& c : cases) ExpectReading(c);
}

TEST(ReadPaletteFile, GimpText) {
  const std::vector<ReadCase> cases = {
      Reads("NamesAndComments", TextBytes(Gimp())),
      // GIMP right-aligns the numbers in three places.
      Reads("Aligned", TextBytes(Gimp(256, [](std::size_t i, std::string) {
              char line[40];
              // The 8-bit values are passed as int, which %d needs. The longest line takes 20
              // characters and the closing zero, well within 40.
              std::snprintf(line, sizeof line, "%3d %3d %3d\tUntitled", Sample()[i].Red, Sample()[i].Green, Sample()[i].Blue);
              return std::string(line);
            }))),
      Reads("NoNames", TextBytes(Gimp(256, [](std::size_t i, std::string) { return ColourText(Sample()[i]); }))),
      Reads("CarriageReturns", TextBytes(WithCarriageReturns(Gimp()))),
      Reads("CommentsBetween", TextBytes(Gimp(256, [](std::size_t i, std::string l) { return i == 100 ? "# half-way\n\n" + l : l; }))),
      Refuses("SixteenColours", TextBytes(Gimp(16)), Colours(16)),
      Refuses("NoColour", TextBytes("GIMP Palette\nName: Empty\n"), Colours(0)),
      Refuses("AValueMissing", TextBytes(Gimp(256, [](std::size_t i, std::string l) { return i == 10 ? "12 13\tIndex 10" : l; })), Damaged(16)),
      Refuses("OtherFirstLine", TextBytes("GIMP Palette file\n" + Gimp().substr(13)), Damaged(1)),
  };
  for (const ReadCase& c : cases) ExpectReading(c);
}

TEST(ReadPaletteFile, RiffPalette) {
  // Offset 16 is the size field of the chunk put before the data: 12 bytes of file header and 4 of
  // chunk name come first. Slack bytes are no entries, so the longer chunk still reads as 256
  // colours.
  const std::vector<ReadCase> cases = {
      Reads("DataChunk", Riff()),
      Reads("AfterAChunkOfOddSize", Riff({.Before = 5})),
      Reads("LongerDataChunk", Riff({.Slack = 6})),
      Refuses("255Entries", Riff({.Entries = 255}), Colours(255)),
      Refuses("OtherVersion", Riff({.Version = 0x0200}), Damaged()),
      Refuses("DataPastTheEnd", Riff({.SizeChange = 1}), Damaged()),
      Refuses("DataTooShortForItsEntries", Riff({.SizeChange = -4}), Damaged()),
      Refuses("NoDataChunk", Riff({.Before = 8, .Data = false}), Damaged()),
      // A chunk size that would wrap a 32-bit position ends the walk.
      Refuses("HugeChunkBefore", Changed(Riff({.Before = 4}), [](Bytes& b) { PutLittle(b, 16, 0xFFFFFFFF, 4); }), Damaged()),
  };
  for (const ReadCase& c : cases) ExpectReading(c);
}

TEST(ReadPaletteFile, BinaryPalettes) {
  // Size comes first here: 768 bytes are bare colours, 772 have a count, and 769 or 1536 are no
  // palette although their values would all fit in 6 bits. A count of 0 is refused like any other
  // that is not 256.
  const std::vector<ReadCase> cases = {
      Reads("ColourTableWithCount", Act(256)),
      Reads("ColourTableWithoutCount", EightBitValues(Sample())),
      // 768 bytes none of which is above 63 are the VGA's 6-bit values.
      Reads("SixBitValues", SixBitValues(), SixBitPalette()),
      Reads("OneValueAbove63", Changed(SixBitValues(), [](Bytes& b) { b[700] = 64; }),
            [] {
              // One value of 64, the green of entry 233, makes the whole file 8-bit, so the other
              // 767 bytes too are expected as they stand, unscaled.
              Palette p;
              const Bytes v = Changed(SixBitValues(), [](Bytes& b) { b[700] = 64; });
              for (std::size_t i = 0; i < 256; ++i) p[i] = {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
              return p;
            }()),
      Refuses("ColourTableOf255", Act(255), Colours(255)),
      Refuses("ColourTableCountZero", Act(0), Colours(0)),
      Refuses("Empty", {}, NoPalette),
      Refuses("OtherText", TextBytes("Hello\n"), NoPalette),
      Refuses("769Bytes", Bytes(769, 1), NoPalette),
      Refuses("TwoRawPalettes", Bytes(1536, 1), NoPalette),
  };
  for (const ReadCase& c : cases) ExpectReading(c);
}

TEST(ReadPaletteFile, PalettesOfTheGame) {
  // A block is 774 bytes, so 774 + 767 is the last colour value of the second. The refusals carry
  // how many palettes the file has, not the number asked for; the largest 64-bit number must not
  // wrap to a valid offset. The quotient plus one is the smallest number of whole blocks above the
  // size limit, so that file is refused for its size and not for a broken block.
  const std::vector<ReadCase> cases = {
      Reads("OneBlock", PalettesDat(1), SixBitPalette(0)),
      Reads("FirstOfThree", PalettesDat(3), SixBitPalette(0), 0),
      Reads("LastOfThree", PalettesDat(3), SixBitPalette(2), 2),
      Refuses("NoneNamed", PalettesDat(3), {PaletteFault::WhichPalette, 3, 0}),
      Refuses("PastTheLast", PalettesDat(3), {PaletteFault::NoSuchPalette, 3, 0}, 3),
      Refuses("FarPastTheLast", PalettesDat(3), {PaletteFault::NoSuchPalette, 3, 0}, std::numeric_limits<std::uint64_t>::max()),
      // Every block must hold 6-bit values, not only the one asked for.
      Refuses("ValueAbove63InAnother", Changed(PalettesDat(3), [](Bytes& b) { b[774 + 767] = 64; }), NoPalette, 0),
      Refuses("ShortBlock", Changed(PalettesDat(3), [](Bytes& b) { b.pop_back(); }), NoPalette, 0),
      Refuses("TooLarge", PalettesDat(MaxPaletteFileSize / 774 + 1), NoPalette, 0),
  };
  for (const ReadCase& c : cases) ExpectReading(c);
}

// What the program writes, it reads back: colours need not be multiples of 4.
TEST(PaletteWriters, ReadBackToTheirColours) {
  // The writer is given a comment to show that it does not keep the colours from being read back.
  const std::array<std::string_view, 1> comments = {"one line"};
  const std::vector<ReadCase> cases = {
      Reads("Gimp", EncodeGimpPalette(Sample(), "Test", comments)),
      Reads("Jasc", EncodeJascPalette(Sample())),
      Reads("AdobeColourTable", EncodeAdobeColourTable(Sample())),
  };
  for (const ReadCase& c : cases) ExpectReading(c);
  // Checked apart, because 768 bytes without the count would read back to the same colours.
  EXPECT_EQ(EncodeAdobeColourTable(Sample()).size(), 772u);
}

// The files shipped for paint programs hold the game palettes exactly as
// GameColours gives them.
TEST(PaletteFiles, ShippedFilesReadAsTheGamePalettes) {
  // No palette number is given, so each file must read as a single palette. extension is a
  // std::string because stem is a character pointer, and two of those cannot be joined with +.
  for (const auto& [stem, game] : {std::pair{"XCOM1", Game::Xcom1}, std::pair{"XCOM2", Game::Xcom2}})
    for (const std::string extension : {".gpl", ".pal", ".act"})
      ExpectReading(Reads(stem + extension, ReadFileBytes(std::string(GLIMMET_PALETTES_DIR) + "/" + stem + extension),
                          GameColours(game)));
}

Palette ReadWhole(const fs::path& path, std::optional<std::uint64_t> k = {}) {
  const PaletteReading reading = ReadPaletteFile(ReadFileBytes(path.string()), k);
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a
  // refusal the colours are returned all the same, and the caller goes on.
  EXPECT_FALSE(reading.Refusal) << path;
  return reading.Colours;
}

// The modders' JASC files and the game's PALETTES.DAT. Three of the game's
// palettes are also among the modders' files: the same colours through the
// 6-bit scaling and through the text.
TEST(CorpusPalettes, EveryFileReads) {
  const fs::path folder = fs::path(GLIMMET_CORPUS_DIR) / "OXC_Factions/Resources/PALS";
  const fs::path dat = fs::path(GLIMMET_CORPUS_DIR) / "XComFiles/GEODATA/PALETTES.DAT";
  // Both the folder and the file are needed; without either the whole test is skipped, not failed.
  if (!fs::is_directory(folder) || !fs::is_regular_file(dat)) GTEST_SKIP() << "no palettes in the corpus at " << GLIMMET_CORPUS_DIR;
  std::size_t files = 0;
  for (const std::string& name : ListFiles(folder.string())) {
    ReadWhole(folder / name);
    ++files;
  }
  // Without this count an empty folder would pass, as the loop would check nothing. Adding a file
  // to the folder means changing the number.
  EXPECT_EQ(files, 14u);
  // Line 83, "24 32 4$", is entry 79.
  EXPECT_EQ(ReadWhole(folder / "GEOhybrid-1.pal")[79], (Colour{24, 32, 4}));
  // None of these values is a multiple of 4, so they show that text colours are taken without the
  // 6-bit scaling.
  EXPECT_EQ(ReadWhole(folder / "battlescape_seadepth1.jasc")[1], (Colour{189, 221, 237}));

  const PaletteReading unnamed = ReadPaletteFile(ReadFileBytes(dat.string()), std::nullopt);
  // Must hold before the next line looks into the Refusal.
  ASSERT_TRUE(unnamed.Refusal);
  EXPECT_EQ(*unnamed.Refusal, (PaletteRefusal{PaletteFault::WhichPalette, 5, 0}));
  for (std::uint64_t k = 0; k < 5; ++k) ReadWhole(dat, k);
  // Palettes 0, 2 and 3 have a text file to compare with. Palette 4 is checked by one entry, and
  // palette 1 only for being read.
  EXPECT_EQ(ReadWhole(dat, 0), ReadWhole(folder / "PAL_GEOSCAPE.pal"));
  EXPECT_EQ(ReadWhole(dat, 2), ReadWhole(folder / "PAL_GRAPHS.pal"));
  EXPECT_EQ(ReadWhole(dat, 3), ReadWhole(folder / "PAL_UFOPAEDIA.pal"));
  // 252 is 4 times 63, the largest 6-bit value, so white stays short of 255.
  EXPECT_EQ(ReadWhole(dat, 4)[1], (Colour{252, 252, 252}));
  // Numbers run from 0 to 4, so 5 is the first one past the end; the 5 in the refusal is the
  // number of palettes.
  const PaletteReading past = ReadPaletteFile(ReadFileBytes(dat.string()), 5);
  ASSERT_TRUE(past.Refusal);
  EXPECT_EQ(*past.Refusal, (PaletteRefusal{PaletteFault::NoSuchPalette, 5, 0}));
}

}  // namespace
