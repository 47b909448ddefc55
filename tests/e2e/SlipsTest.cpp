// A modder's slips: a picture put back with the other game's option, stray
// colours, a ".png" name without --png, a set without its TAB file, an
// option in the wrong place, and the errors that used to leave the user
// stuck. Each ends with a line that shows the way out, and the pair is as it
// should be afterwards: unchanged where the run refuses, with no journal or
// other file left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "bitmap/GamePalettes.h"
#include "bitmap/PaletteFile.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/CorpusPairs.h"
#include "support/PngBytes.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"

namespace fs = std::filesystem;

namespace {

// A full row of 100, then a row of 16 transparent pixels and 16 of 200.
// (Each code is sized once: growing a one-byte vector made GCC 12 at -O3 see
// a copy past its end.)
const Bytes Mixed = [] {
  Bytes code(52, 100);
  code[0] = 0;
  code[33] = 254;
  code[34] = 16;
  std::fill_n(code.begin() + 35, 16, 200);
  code[51] = 255;
  return code;
}();

// Colours of their own in either game, but for the blacks of index 3.
const std::vector<Bytes> Three = {SolidPicture(1, 40), Mixed, SolidPicture(1, 3)};

Bytes Joined(const std::vector<Bytes>& codes) {
  Bytes joined;
  for (const Bytes& code : codes) joined.insert(joined.end(), code.begin(), code.end());
  return joined;
}

// The code of one row of 32 pixels.
Bytes RowCode(const Bytes& row) {
  Bytes code(row.size() + 2, 255);
  code[0] = 0;
  std::copy(row.begin(), row.end(), code.begin() + 1);
  return code;
}

// The first game's file palette with entries 1 and 2 in colours that no game
// palette has (white at full scale, a red off the scale of 4), and a row of
// strays pixels of entry 1 or 2 before pixels of 7.
Bytes StrayBmp(std::size_t strays) {
  Bytes palette = PaletteEntries(GameColours(Game::Xcom1), AllIndexes());
  const Bytes stray = {255, 255, 255, 0, 4, 4, 13, 0};
  std::copy(stray.begin(), stray.end(), palette.begin() + 4);
  Bytes row(32, 7);
  for (std::size_t p = 0; p < strays; ++p) row[p] = static_cast<std::uint8_t>(1 + p % 2);
  return BuildBmp(palette, row);
}

// What the stray pixels become.
Bytes StraysPutBack(std::size_t strays) {
  Bytes row(32, 7);
  std::fill_n(row.begin(), strays, 0);
  return RowCode(row);
}

struct SlipCase {
  std::string Name;
  std::vector<std::string> Arguments;
  std::string Expected;  // after the banner
  int Status;
  std::vector<Bytes> Pictures = Three;
  bool Tab = true;
  // Run first, each ending with status 0.
  std::vector<std::vector<std::string>> Before = {};
  // Files written by hand before the run.
  std::function<void(const TempFolder&)> Prepare = [](const TempFolder&) {};
  // The set's pictures afterwards (listed by a TAB file then), or none when
  // the pair is as it was.
  std::vector<Bytes> After = {};
  // The files the run adds.
  std::vector<std::string> Written = {};
  bool ScriptedUser = false;
};
void PrintTo(const SlipCase& c, std::ostream* os) { *os << c.Name; }

class SlipsTest : public testing::TestWithParam<SlipCase> {};

TEST_P(SlipsTest, ShowTheWayOut) {
  const SlipCase& c = GetParam();
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", c.Pictures, {.TabEntryBytes = c.Tab ? 2 : 0});
  for (const std::vector<std::string>& command : c.Before) {
    const GlimmetRun before = RunGlimmet(folder.Path(), command);
    ASSERT_EQ(before.Status, 0) << before.Stdout;
  }
  c.Prepare(folder);
  std::vector<std::string> files = ListFiles(folder.Path());

  const GlimmetRun run = RunGlimmet(folder.Path(), c.Arguments, {.ScriptedUser = c.ScriptedUser});
  EXPECT_EQ(run.Stdout, BannerText + c.Expected);
  EXPECT_EQ(run.Status, c.Status);
  EXPECT_EQ(run.Stderr, "");
  if (c.After.empty()) {
    EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), set.Pck);
    if (c.Tab) {
      EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), set.Tab);
    }
  } else {
    const SpriteSet after = MakeSpriteSet(c.After);
    EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), after.Pck);
    EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), after.Tab);
    if (!c.Tab) files.push_back("SET.tab");
  }
  files.insert(files.end(), c.Written.begin(), c.Written.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(ListFiles(folder.Path()), files);
}

const std::string Reading = "Reading pic.bmp ... ";
const std::string ReadingPng = "Reading pic.png ... ";
const std::vector<std::string> ExportWith2 = {"-2", "e", "SET", "2", "pic.bmp"};
const std::vector<std::string> ExportWith1 = {"e", "SET", "2", "pic.bmp"};
const std::vector<std::string> PngExportWith2 = {"--png", "-2", "e", "SET", "2", "pic.png"};
const std::vector<std::string> PngExportWith1 = {"e", "SET", "2", "pic.png"};
const std::string Has2 = ErrorExit(14, "pic.bmp has the XCOM2 colours: put -2 first.");
const std::string Has1 = ErrorExit(14, "pic.bmp has the XCOM1 colours: put -1 first.");
const std::string PngHas2 = ErrorExit(14, "pic.png has the XCOM2 colours: put -2 first.");
const std::string PngHas1 = ErrorExit(14, "pic.png has the XCOM1 colours: put -1 first.");

const auto WriteStrays = [](std::size_t strays) {
  return [strays](const TempFolder& folder) { WriteFileBytes(folder / "P.bmp", StrayBmp(strays)); };
};

// OWN.pal, a palette file of the first game's colours, and the stray colours
// of WriteStrays.
const auto WriteOwnPalette = [](std::size_t strays) {
  return [strays](const TempFolder& folder) {
    WriteFileBytes(folder / "OWN.pal", EncodeJascPalette(GameColours(Game::Xcom1)));
    if (strays > 0) WriteFileBytes(folder / "P.bmp", StrayBmp(strays));
  };
};

// A set whose picture 2 has a pixel below the 62 rows a picture file holds.
const std::vector<Bytes> Damaged = {SolidPicture(1, 40), {70, 5, 255}, SolidPicture(1, 3)};

const std::string NoteOf3 = MissingTabNoteText("SET", 3);

INSTANTIATE_TEST_SUITE_P(
    Table, SlipsTest,
    testing::Values(
        // The wrong palette: refused before anything changes.
        SlipCase{"BmpOfTheSecondGamePutBackWithoutMinus2", {"r", "SET", "2", "pic.bmp"}, Reading + Has2, 14, Three, true,
                 {ExportWith2}},
        SlipCase{"BmpOfTheFirstGamePutBackWithMinus2", {"-2", "r", "SET", "2", "pic.bmp"}, Reading + Has1, 14, Three,
                 true, {ExportWith1}},
        SlipCase{"PngOfTheSecondGamePutBackWithoutMinus2", {"--png", "r", "SET", "2", "pic.png"}, ReadingPng + PngHas2,
                 14, Three, true, {PngExportWith2}},
        SlipCase{"PngOfTheFirstGamePutBackWithMinus2", {"-2", "r", "SET", "2", "pic.png"}, ReadingPng + PngHas1, 14,
                 Three, true, {PngExportWith1}},
        // With the option it was exported with, the picture goes back as it was.
        SlipCase{"BmpOfTheSecondGamePutBackWithMinus2", {"-2", "r", "SET", "2", "pic.bmp"}, Reading + "Done.\r\n", 0,
                 Three, true, {ExportWith2}},
        SlipCase{"PngOfTheSecondGamePutBackWithMinus2", {"-2", "r", "SET", "2", "pic.png"}, ReadingPng + "Done.\r\n", 0,
                 Three, true, {PngExportWith2}},
        // Colours that neither palette has become index 0, and the run says so.
        SlipCase{"StrayColours", {"r", "SET", "2", "P.bmp"},
                 "Reading P.bmp ... Done.\r\nNote: 5 pixels of P.bmp have colours that the XCOM1 palette lacks; they "
                 "became index 0.\r\n",
                 0, Three, true, {}, WriteStrays(5), {Three[0], StraysPutBack(5), Three[2]}},
        // With a palette file, the note names it, and the option of the
        // other game's colours is no way out while the file stands first.
        SlipCase{"StrayColoursAgainstAPaletteFile", {"--palette=OWN.pal", "r", "SET", "2", "P.bmp"},
                 "Reading P.bmp ... Done.\r\nNote: 5 pixels of P.bmp have colours that the palette of OWN.pal lacks; "
                 "they became index 0.\r\n",
                 0, Three, true, {}, WriteOwnPalette(5), {Three[0], StraysPutBack(5), Three[2]}},
        SlipCase{"BmpOfTheSecondGamePutBackWithAPaletteFile", {"--palette=OWN.pal", "r", "SET", "2", "pic.bmp"},
                 Reading + ErrorExit(14, "pic.bmp has the XCOM2 colours: put -2 first, without --palette."), 14, Three,
                 true, {ExportWith2}, WriteOwnPalette(0)},
        SlipCase{"OneStrayPixel", {"r", "SET", "4", "P.bmp"},
                 "Reading P.bmp ... Done.\r\nNote: 1 pixel of P.bmp has a colour that the XCOM1 palette lacks; it "
                 "became index 0.\r\n",
                 0, Three, true, {}, WriteStrays(1), {Three[0], Three[1], Three[2], StraysPutBack(1)}},
        // A ".png" name is a PNG file, whatever BMP file stands beside it.
        SlipCase{"PngNameReadsThePngFile", {"r", "SET", "3", "soldier.png"}, "Reading soldier.png ... Done.\r\n", 0,
                 Three, true, {{"e", "SET", "1", "soldier.bmp"}, {"e", "SET", "2", "soldier.png"}},
                 [](const TempFolder&) {}, {Three[0], Three[1], Three[1]}},
        SlipCase{"PngNameWritesAPngFile", {"e", "SET", "2", "pic.png"}, "Writing pic.png ... Done.\r\n", 0, Three, true,
                 {}, [](const TempFolder&) {}, {}, {"pic.png"}},
        // A set without its TAB file is read as one picture, and the run says
        // how many a walk finds, before anything of its own.
        SlipCase{"NoTabExtractAll", {"x", "SET"}, NoteOf3 + "Writing SET001.bmp ... Done.\r\n", 0, Three, false, {},
                 [](const TempFolder&) {}, {}, {"SET001.bmp"}},
        SlipCase{"NoTabExtractOne", {"e", "SET", "1", "pic.bmp"}, NoteOf3 + "Writing pic.bmp ... Done.\r\n", 0, Three,
                 false, {}, [](const TempFolder&) {}, {}, {"pic.bmp"}},
        SlipCase{"NoTabView", {"v", "SET"}, NoteOf3, 0, Three, false, {}, [](const TempFolder&) {}, {}, {}, true},
        SlipCase{"NoTabReplace", {"r", "SET", "2", "P.bmp"}, NoteOf3 + "Reading P.bmp ... Done.\r\n", 0, Three, false,
                 {}, [](const TempFolder& folder) { WriteFileBytes(folder / "P.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 1, 9)); },
                 {Joined(Three), SolidPicture(1, 9)}},
        SlipCase{"NoTabOnePicture", {"x", "SET"}, "Writing SET001.bmp ... Done.\r\n", 0, {Mixed}, false, {},
                 [](const TempFolder&) {}, {}, {"SET001.bmp"}},
        SlipCase{"TabFileThatCannotBeRead", {"x", "SET"}, "Writing SET001.bmp ... Done.\r\n", 0, Three, false, {},
                 [](const TempFolder& folder) { fs::create_directory(folder / "SET.tab"); }, {}, {"SET001.bmp"}},
        // The errors that used to leave the user stuck.
        SlipCase{"DamagedPicture", {"x", "SET"},
                 "Writing SET001.bmp ... Done.\r\nWriting SET002.bmp ... " + ErrorExit(10, "Picture 2 is damaged") +
                     CheckTabHintText("SET"),
                 10, Damaged, true, {}, [](const TempFolder&) {}, {}, {"SET001.bmp"}},
        SlipCase{"NumberAboveTheCount", {"e", "SET", "999"},
                 "Writing SET.bmp ... " + ErrorExit(5, "Number 999 not found ") + "SET.pck holds 3 pictures.\r\n", 5},
        SlipCase{"MinusOneAsNumber", {"e", "SET", "-1"},
                 "Writing SET.bmp ... " + ErrorExit(5, "Number 65535 not found ") + "SET.pck holds 3 pictures.\r\n", 5},
        SlipCase{"NumberAboveTheOnePicture", {"e", "SET", "2"},
                 "Writing SET.bmp ... " + ErrorExit(5, "Number 2 not found ") + "SET.pck holds 1 picture.\r\n", 5,
                 {Mixed}},
        // Options in the wrong place.
        SlipCase{"OptionAfterThePckFile", {"x", "SET", "-2"},
                 UnreadOptionNoteText("-2") +
                     "Writing SET001.bmp ... Done.\r\nWriting SET002.bmp ... Done.\r\nWriting SET003.bmp ... Done.\r\n",
                 0, Three, true, {}, [](const TempFolder&) {}, {}, {"SET001.bmp", "SET002.bmp", "SET003.bmp"}},
        SlipCase{"OptionsAfterThePckFileOfView", {"SET", "-1", "x", "-2"},
                 UnreadOptionNoteText("-1") + UnreadOptionNoteText("-2"), 0, Three, true, {}, [](const TempFolder&) {},
                 {}, {}, true},
        SlipCase{"OptionBeforeTheNoteOfTheMissingTab", {"x", "SET", "-2"},
                 UnreadOptionNoteText("-2") + NoteOf3 + "Writing SET001.bmp ... Done.\r\n", 0, Three, false, {},
                 [](const TempFolder&) {}, {}, {"SET001.bmp"}},
        SlipCase{"LongOptionAfterTheOption", {"-2", "--png", "e", "SET"},
                 ErrorExit(1, "File --png.pck not found.") + LongOptionsFirstText, 1}),
    CaseName());

// The exports of the option a run forgets: x SET -2 writes the first game's
// colours, as if -2 were not there.
TEST(Slips, AnOptionAfterThePckFileChangesNoColour) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", Three);
  ASSERT_EQ(RunGlimmet(folder.Path(), {"x", "SET", "-2"}).Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "SET001.bmp"), SolidPictureBmp(GameColours(Game::Xcom1), 1, 40));
}

// Every picture of a real set of the second game, exported with -2, is
// refused without it and taken with it.
TEST(Slips, EveryPictureOfASecondGameSetNeedsItsOption) {
  const fs::path pck = fs::path(GLIMMET_CORPUS_DIR) / "IDT_TFTD_2042/UNITS/BIODRON.PCK";
  if (!fs::exists(pck)) GTEST_SKIP() << "no sprite corpus at " << GLIMMET_CORPUS_DIR;
  TempFolder folder;
  CopyToWrite(pck, folder / "BIODRON.PCK");
  CopyToWrite(pck.parent_path() / "BIODRON.TAB", folder / "BIODRON.TAB");
  const std::uint32_t count = PictureCount(ReadFileBytes(folder / "BIODRON.TAB"), fs::file_size(pck));
  ASSERT_GT(count, 1u);
  for (std::uint32_t n = 1; n <= count; ++n) {
    const std::string number = std::to_string(n);
    SCOPED_TRACE("picture " + number);
    ASSERT_EQ(RunGlimmet(folder.Path(), {"-2", "e", "BIODRON", number, "pic.bmp"}).Status, 0);
    const Bytes pair = ReadFileBytes(folder / "BIODRON.PCK");
    const Bytes tab = ReadFileBytes(folder / "BIODRON.TAB");

    const GlimmetRun forgotten = RunGlimmet(folder.Path(), {"r", "BIODRON", number, "pic.bmp"});
    ASSERT_EQ(forgotten.Stdout, BannerText + Reading + Has2);
    ASSERT_EQ(forgotten.Status, 14);
    ASSERT_EQ(ReadFileBytes(folder / "BIODRON.PCK"), pair);
    ASSERT_EQ(ReadFileBytes(folder / "BIODRON.TAB"), tab);

    const GlimmetRun taken = RunGlimmet(folder.Path(), {"-2", "r", "BIODRON", number, "pic.bmp"});
    ASSERT_EQ(taken.Stdout, BannerText + Reading + "Done.\r\n");
    ASSERT_EQ(taken.Status, 0);
    // The picture is the one exported: exported again, it gives the same file.
    const Bytes exported = ReadFileBytes(folder / "pic.bmp");
    ASSERT_EQ(RunGlimmet(folder.Path(), {"-2", "e", "BIODRON", number, "pic.bmp"}).Status, 0);
    ASSERT_EQ(ReadFileBytes(folder / "pic.bmp"), exported);
  }
  EXPECT_EQ(ListFiles(folder.Path()), (std::vector<std::string>{"BIODRON.PCK", "BIODRON.TAB", "pic.bmp"}));
}

}  // namespace
