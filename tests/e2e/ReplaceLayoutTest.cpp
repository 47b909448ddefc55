// What r leaves in the PCK and TAB files, byte for byte: a replaced picture
// (longer, shorter or as long; first, middle or last) or an appended one,
// with 2-byte, 4-byte or no TAB file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/PlainWalk.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"

namespace {

// The new picture: 2 rows of one colour, a code of 66 bytes.
constexpr int NewRows = 2;
constexpr std::uint8_t NewColour = 77;

struct LayoutCase {
  std::string Name;
  int TabEntryBytes;  // 0: no TAB file
  std::vector<std::size_t> OldLengths;
  std::uint16_t Number;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }

// Pictures around the one replaced are longer than a splice block, so
// that the bytes behind it move in several blocks.
std::vector<LayoutCase> Cases() {
  std::vector<LayoutCase> cases;
  const std::pair<const char*, std::size_t> changes[] = {{"Longer", 40}, {"Shorter", 100}, {"Equal", 66}};
  for (const int width : {2, 4, 0}) {
    const std::string tab = width == 0 ? "NoTab" : std::to_string(width) + "ByteTab";
    for (const auto& [change, oldLength] : changes) {
      if (width == 0) {
        cases.push_back({tab + "Only" + change, 0, {oldLength}, 1});
        continue;
      }
      const char* places[] = {"First", "Middle", "Last"};
      for (std::uint16_t number = 1; number <= 3; ++number) {
        std::vector<std::size_t> lengths = {1500, 2100, 1234};
        lengths[number - 1] = oldLength;
        cases.push_back({tab + places[number - 1] + change, width, lengths, number});
      }
    }
    const std::vector<std::size_t> lengths = width == 0 ? std::vector<std::size_t>{1500}
                                                        : std::vector<std::size_t>{1500, 2100, 1234};
    const auto count = static_cast<std::uint16_t>(lengths.size());
    cases.push_back({tab + "AppendNext", width, lengths, static_cast<std::uint16_t>(count + 1)});
    cases.push_back({tab + "AppendFarBeyond", width, lengths, static_cast<std::uint16_t>(count + 50)});
  }
  return cases;
}

class ReplaceLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ReplaceLayoutTest, LeavesTheExactFiles) {
  const LayoutCase& c = GetParam();
  TempFolder folder;
  std::vector<Bytes> pictures;
  for (std::size_t i = 0; i < c.OldLengths.size(); ++i)
    pictures.push_back(Filler(c.OldLengths[i], static_cast<std::uint8_t>(16 * i + 1)));
  const SpriteSet before = WriteSpriteSet(folder / "SET", pictures, {.TabEntryBytes = c.TabEntryBytes});
  const Bytes bmp = SolidPictureBmp(GameColours(Game::Xcom1), NewRows, NewColour);
  WriteFileBytes(folder / "PIC.bmp", bmp);

  const GlimmetRun run = RunGlimmet(folder.Path(), {"r", "SET", std::to_string(c.Number), "PIC.bmp"});
  // Without a TAB file, the walk of the filler's bytes may find more pictures.
  const std::uint64_t walked = PlainPictureCount(before.Pck);
  const std::string note = c.TabEntryBytes == 0 && walked > 1 ? MissingTabNoteText("SET", walked) : "";
  EXPECT_EQ(run.Stdout, BannerText + note + "Reading PIC.bmp ... Done.\r\n");
  EXPECT_EQ(run.Status, 0);

  // The new code stands where the old picture stood, or after the last one;
  // a set without a TAB file gets one of 2-byte entries.
  const bool append = c.Number > pictures.size();
  if (append)
    pictures.push_back(SolidPicture(NewRows, NewColour));
  else
    pictures[c.Number - 1] = SolidPicture(NewRows, NewColour);
  const SpriteSet expected = MakeSpriteSet(pictures, c.TabEntryBytes == 0 ? 2 : c.TabEntryBytes);
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), expected.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), expected.Tab);

  // And the set shows the new picture as it was given.
  const std::string number = std::to_string(append ? pictures.size() : c.Number);
  const GlimmetRun extract = RunGlimmet(folder.Path(), {"e", "SET", number, "OUT.bmp"});
  EXPECT_EQ(extract.Status, 0) << extract.Stdout;
  EXPECT_EQ(ReadFileBytes(folder / "OUT.bmp"), bmp);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceLayoutTest, ::testing::ValuesIn(Cases()), CaseName());

// A picture written by e comes back unchanged through r, with either palette:
// every picture of the demo set, and both files stay byte for byte as they were.
TEST(ReplaceRoundTrip, EveryDemoPictureComesBackUnchanged) {
  const std::string demo = GLIMMET_DEMO_DIR;
  if (!std::filesystem::exists(demo + "/DEMO.PCK")) GTEST_SKIP() << "no demo set in " << demo;
  const Bytes pck = ReadFileBytes(demo + "/DEMO.PCK");
  const Bytes tab = ReadFileBytes(demo + "/DEMO.TAB");
  TempFolder folder;
  WriteFileBytes(folder / "DEMO.PCK", pck);
  WriteFileBytes(folder / "DEMO.TAB", tab);
  const std::size_t count = tab.size() / 2;
  ASSERT_GT(count, 1u);

  for (const std::string palette : {"-1", "-2"}) {
    for (std::size_t n = 1; n <= count; ++n) {
      SCOPED_TRACE(palette + " picture " + std::to_string(n));
      const std::string number = std::to_string(n);
      const GlimmetRun out = RunGlimmet(folder.Path(), {palette, "e", "DEMO.PCK", number, "PIC.BMP"});
      ASSERT_EQ(out.Status, 0) << out.Stdout;
      const GlimmetRun in = RunGlimmet(folder.Path(), {palette, "r", "DEMO.PCK", number, "PIC.BMP"});
      ASSERT_EQ(in.Stdout, BannerText + "Reading PIC.bmp ... Done.\r\n");
      ASSERT_EQ(ReadFileBytes(folder / "DEMO.PCK"), pck);
      ASSERT_EQ(ReadFileBytes(folder / "DEMO.TAB"), tab);
    }
  }
}

// An append to a 4-byte TAB file of 14 bytes, whose PCK file then grows past
// 65,535 bytes: the TAB file is written anew as 32-bit entries, so that the
// next read, which takes them as 32-bit offsets, finds every picture.
TEST(ReplaceAppend, FourByteTabFileStaysOnItsGridPast65535Bytes) {
  TempFolder folder;
  // Made at its full size first: GCC 12 at -O3 warns (-Warray-bounds) about
  // growing a vector made from a list of bytes.
  Bytes pck(65533, 0);
  const Bytes head = {0, 1, 255, 255, 0, 2, 255, 255, 0, 5, 255};
  std::copy(head.begin(), head.end(), pck.begin());
  WriteFileBytes(folder / "S.PCK", pck);
  WriteFileBytes(folder / "S.TAB", {0, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 0, 0});
  const Bytes bmp = SolidPictureBmp(GameColours(Game::Xcom1), 2, 9);
  WriteFileBytes(folder / "P.bmp", bmp);

  const GlimmetRun run = RunGlimmet(folder.Path(), {"r", "S.PCK", "4", "P.bmp"});
  EXPECT_EQ(run.Stdout, BannerText + "Reading P.bmp ... Done.\r\n");
  EXPECT_EQ(ReadFileBytes(folder / "S.TAB"), TabFile({0, 4, 8, 65533}, 4));
  const GlimmetRun extract = RunGlimmet(folder.Path(), {"x", "S.PCK"});
  EXPECT_EQ(extract.Stdout, BannerText + "Writing S001.bmp ... Done.\r\nWriting S002.bmp ... Done.\r\n"
                                         "Writing S003.bmp ... Done.\r\nWriting S004.bmp ... Done.\r\n");
  EXPECT_EQ(ReadFileBytes(folder / "S004.bmp"), bmp);
}

// An empty PCK file has an empty picture 1, which an index cannot list
// before another: the appended picture becomes picture 1.
TEST(ReplaceAppend, ToAnEmptyPckFileMakesPictureOne) {
  for (const bool withTab : {false, true}) {
    SCOPED_TRACE(withTab ? "TAB file 00 00" : "no TAB file");
    TempFolder folder;
    WriteFileBytes(folder / "S.PCK", {});
    if (withTab) WriteFileBytes(folder / "S.TAB", {0, 0});
    const Bytes bmp = SolidPictureBmp(GameColours(Game::Xcom1), 2, 9);
    WriteFileBytes(folder / "P.bmp", bmp);

    const GlimmetRun run = RunGlimmet(folder.Path(), {"r", "S.PCK", "2", "P.bmp"});
    EXPECT_EQ(run.Stdout, BannerText + "Reading P.bmp ... Done.\r\n");
    EXPECT_EQ(ReadFileBytes(folder / "S.PCK"), SolidPicture(2, 9));
    EXPECT_EQ(ReadFileBytes(folder / (withTab ? "S.TAB" : "S.tab")), (Bytes{0, 0}));
    const GlimmetRun extract = RunGlimmet(folder.Path(), {"e", "S.PCK", "1", "OUT.bmp"});
    EXPECT_EQ(extract.Stdout, BannerText + "Writing OUT.bmp ... Done.\r\n");
    EXPECT_EQ(ReadFileBytes(folder / "OUT.bmp"), bmp);
  }
}

}  // namespace
