// The palette files shipped for paint programs: the committed ones are what
// the tool makes, and each, read the way its program reads it, holds the 256
// colours of the BMP files that the export writes.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap/GamePalettes.h"
#include "support/TestFiles.h"
#include "tools/PaletteFiles.h"

namespace {

using Colour = std::array<int, 3>;

// The build sets this path to the committed palette files, so the tests compare with the source
// folder and not with a copy.
const std::string Folder = GLIMMET_PALETTES_DIR;

// Goes through raw bytes so that no line end is converted: the split at CR LF below depends on
// seeing both characters.
std::string ReadText(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Each game value v as 4 * v, as the export writes it.
std::vector<Colour> ExportColours(const GamePalette& palette) {
  // The palette is flat, three values to a colour, so colour i starts at 3 * i. A value of 63
  // becomes 252, not 255.
  std::vector<Colour> colours;
  for (std::size_t i = 0; i < 256; ++i)
    colours.push_back({4 * palette[3 * i], 4 * palette[3 * i + 1], 4 * palette[3 * i + 2]});
  return colours;
}

// Splits at each line end and drops it: "a\nb\n" gives "a" and "b" and leaves at on 4, the size of
// the text. Text after the last line end is not returned, but it leaves at short of the size and
// so fails the check.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
    lines.push_back(text.substr(at, next - at));
  EXPECT_EQ(at, text.size()) << "the last line has no line end";
  return lines;
}

// "R G B" followed by nothing else (JASC) or by a name (GIMP).
Colour ReadColour(const std::string& line, std::string* name) {
  // A value the stream does not get to stays -1, which no palette colour holds, so a line cut
  // short also fails the later comparison of colours.
  std::istringstream in(line);
  Colour c{-1, -1, -1};
  in >> c[0] >> c[1] >> c[2];
  EXPECT_TRUE(in) << "not a colour: " << line;
  std::string rest;
  // When nothing follows the third number, this read fails and rest stays empty. That is why the
  // stream is checked before it and not after.
  std::getline(in >> std::ws, rest);
  // A null name means that the format allows nothing after the colour.
  if (name != nullptr)
    *name = rest;
  else
    EXPECT_EQ(rest, "") << line;
  return c;
}

struct Game {
  const char* Stem;
  const GamePalette* Palette;
};
// The stem gives both the file names and the name inside the GIMP palette, so it must match what
// the tool writes.
const Game Games[] = {{"XCOM1", &Xcom1Palette}, {"XCOM2", &Xcom2Palette}};

TEST(PaletteFiles, CommittedFilesAreWhatTheToolMakes) {
  TempFolder folder;
  palettes::WritePaletteFiles(folder.Path());
  const std::vector<std::string> expected = {"XCOM1.act", "XCOM1.gpl", "XCOM1.pal",
                                             "XCOM2.act", "XCOM2.gpl", "XCOM2.pal"};
  // Stops the test here if the list differs, since the loop below reads each of these files from
  // the folder.
  ASSERT_EQ(ListFiles(folder.Path()), expected);
  EXPECT_EQ(ListFiles(Folder), expected) << "palettes/ holds other files; all of them get installed";
  // Compares byte by byte, so a changed line end in a committed file counts as a difference.
  for (const std::string& name : expected)
    EXPECT_EQ(ReadFileBytes(folder / name), ReadFileBytes(Folder + "/" + name))
        << "palettes/" << name << " is out of date: rebuild and run MakePalettes from the source folder";
}

TEST(PaletteFiles, GimpPaletteHoldsTheExportColoursAndNamesTheTransparentOne) {
  for (const Game& game : Games) {
    SCOPED_TRACE(game.Stem);
    const std::vector<std::string> lines = Lines(ReadText(Folder + "/" + game.Stem + ".gpl"), "\n");
    // Guards the fixed lines read by index below; the number of colours is settled by comparing
    // the whole list.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "GIMP Palette");
    EXPECT_EQ(lines[1], std::string("Name: GLIMMET ") + game.Stem);
    std::vector<Colour> colours;
    std::vector<std::string> transparent;
    for (std::size_t i = 2; i < lines.size(); ++i) {
      if (lines[i].starts_with("#") || lines[i].starts_with("Columns:")) continue;
      std::string name;
      colours.push_back(ReadColour(lines[i], &name));
      if (name.find("transparent") != std::string::npos) transparent.push_back(name);
    }
    EXPECT_EQ(colours, ExportColours(*game.Palette));
    // Comparing the whole list catches a missing mark, a mark on another index and a second one
    // alike.
    EXPECT_EQ(transparent, std::vector<std::string>{"Index 254 transparent"});
  }
}

TEST(PaletteFiles, JascPaletteHoldsTheExportColours) {
  for (const Game& game : Games) {
    SCOPED_TRACE(game.Stem);
    const std::vector<std::string> lines = Lines(ReadText(Folder + "/" + game.Stem + ".pal"), "\r\n");
    // Three header lines and 256 colours make 259, so a comment or blank line anywhere would fail.
    ASSERT_EQ(lines.size(), 3u + 256);
    EXPECT_EQ(lines[0], "JASC-PAL");
    EXPECT_EQ(lines[1], "0100");
    EXPECT_EQ(lines[2], "256");
    std::vector<Colour> colours;
    for (std::size_t i = 3; i < lines.size(); ++i) colours.push_back(ReadColour(lines[i], nullptr));
    EXPECT_EQ(colours, ExportColours(*game.Palette));
  }
}

TEST(PaletteFiles, AdobeColourTableHoldsTheExportColoursAndMarksTheTransparentOne) {
  for (const Game& game : Games) {
    SCOPED_TRACE(game.Stem);
    const Bytes table = ReadFileBytes(Folder + "/" + game.Stem + ".act");
    // 256 * 3 = 768 bytes of colours, then two 16-bit numbers, make 772.
    ASSERT_EQ(table.size(), 772u);
    std::vector<Colour> colours;
    for (std::size_t i = 0; i < 256; ++i) colours.push_back({table[3 * i], table[3 * i + 1], table[3 * i + 2]});
    EXPECT_EQ(colours, ExportColours(*game.Palette));
    // Both numbers stand high byte first: 1 and 0 give 256, and 0 and 254 give 254.
    EXPECT_EQ(table[768] << 8 | table[769], 256) << "count of colours";
    EXPECT_EQ(table[770] << 8 | table[771], 254) << "transparent index";
  }
}

}  // namespace
