// x, --check and --rebuild-tab over several sets: a folder is every set in
// it and below it, each set's output a block of its own, a failing set ends
// only itself, and a summary and the first failure's status end the run;
// x gives each set a folder of its own, beside its PCK file or under --out,
// and --sheet x each set a sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/FaultRuns.h"
#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"
#include "support/RunGlimmet.h"

namespace {

// The PCK and TAB files of a set of these pictures at path, with the
// extensions given.
FolderFiles Set(const std::string& path, const std::vector<Bytes>& codes, const std::string& pck = ".PCK",
                const std::string& tab = ".TAB") {
  const SpriteSet set = MakeSpriteSet(codes);
  return {{path + pck, set.Pck}, {path + tab, set.Tab}};
}

FolderFiles Joined(std::initializer_list<FolderFiles> parts) {
  FolderFiles all;
  for (const FolderFiles& part : parts) all.insert(part.begin(), part.end());
  return all;
}

const Bytes Damaged = {70, 5, 255};  // a pixel below the 62 rows a BMP file holds

// A path as the program under test joins folders: "\" on Windows.
std::string Native(std::string text) {
  if (ProgramRunsUnderWine()) std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

void WriteFiles(const TempFolder& folder, const FolderFiles& files) {
  for (const auto& [name, bytes] : files) {
    std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
    WriteFileBytes(folder / name, bytes);
  }
}

struct SeveralCase {
  std::string Name;
  FolderFiles Before;
  std::vector<std::string> Folders;  // made besides the files
  std::vector<std::string> Arguments;
  std::string Lines;  // after the banner
  int Status;
  FolderFiles Written;  // new or changed; every other file stays as it was
};
void PrintTo(const SeveralCase& c, std::ostream* os) { *os << c.Name; }

class SeveralSets : public testing::TestWithParam<SeveralCase> {};

TEST_P(SeveralSets, EachSetInItsOwnBlockThenTheSummary) {
  const SeveralCase& c = GetParam();
  TempFolder folder;
  WriteFiles(folder, c.Before);
  for (const std::string& made : c.Folders) std::filesystem::create_directories(folder / made);
  std::vector<std::string> arguments;
  for (const std::string& argument : c.Arguments) arguments.push_back(Native(argument));

  const GlimmetRun run = RunGlimmet(folder.Path(), arguments);
  EXPECT_EQ(run.Stdout, BannerText + Native(c.Lines));
  EXPECT_EQ(run.Status, c.Status);
  FolderFiles after = c.Before;
  for (const auto& [name, bytes] : c.Written) after[name] = bytes;
  EXPECT_EQ(ReadFolder(folder.Path()), after);
}

const std::vector<Bytes> OneRow = {SolidPicture(1, 1)};
const std::vector<Bytes> TwoPictures = {SolidPicture(1, 5), SolidPicture(2, 6)};

Bytes Bmp(int rows, std::uint8_t colour) { return SolidPictureBmp(GameColours(Game::Xcom1), rows, colour); }

INSTANTIATE_TEST_SUITE_P(
    Table, SeveralSets,
    testing::Values(
        // Byte order of the paths: "UNITS.OLD/" before "UNITS/", capitals
        // before small letters, whatever the order of a walk.
        SeveralCase{"FolderWithSetsInSubfolders",
                    Joined({Set("UFO/UNITS/XCOM_0", TwoPictures), Set("UFO/UNITS.OLD/X", {SolidPicture(1, 7)}),
                            Set("UFO/TERRAIN/BLANKS", {SolidPicture(1, 8)}, ".pck", ".tab"),
                            Set("UFO/a", {SolidPicture(1, 9)}, ".pck", ".tab"),
                            {{"UFO/UNITS/NOTES.TXT", {1, 2, 3}}}}),
                    {},
                    {"x", "UFO"},
                    "UFO/TERRAIN/BLANKS.pck:\r\n"
                    "Writing UFO/TERRAIN/BLANKS/BLANK001.bmp ... Done.\r\n"
                    "UFO/UNITS.OLD/X.pck:\r\n"
                    "Writing UFO/UNITS.OLD/X/X001.bmp ... Done.\r\n"
                    "UFO/UNITS/XCOM_0.pck:\r\n"
                    "Writing UFO/UNITS/XCOM_0/XCOM_001.bmp ... Done.\r\n"
                    "Writing UFO/UNITS/XCOM_0/XCOM_002.bmp ... Done.\r\n"
                    "UFO/a.pck:\r\n"
                    "Writing UFO/a/a001.bmp ... Done.\r\n"
                    "4 sets: 4 done, 0 failed.\r\n",
                    0,
                    {{"UFO/TERRAIN/BLANKS/BLANK001.bmp", Bmp(1, 8)},
                     {"UFO/UNITS.OLD/X/X001.bmp", Bmp(1, 7)},
                     {"UFO/UNITS/XCOM_0/XCOM_001.bmp", Bmp(1, 5)},
                     {"UFO/UNITS/XCOM_0/XCOM_002.bmp", Bmp(2, 6)},
                     {"UFO/a/a001.bmp", Bmp(1, 9)}}},
        SeveralCase{"SetsWithTheSameFirstFiveCharacters",
                    Joined({Set("UNITS/XCOM_0", TwoPictures), Set("UNITS/XCOM_1", {SolidPicture(3, 4)})}),
                    {},
                    {"x", "UNITS"},
                    "UNITS/XCOM_0.pck:\r\n"
                    "Writing UNITS/XCOM_0/XCOM_001.bmp ... Done.\r\n"
                    "Writing UNITS/XCOM_0/XCOM_002.bmp ... Done.\r\n"
                    "UNITS/XCOM_1.pck:\r\n"
                    "Writing UNITS/XCOM_1/XCOM_001.bmp ... Done.\r\n"
                    "2 sets: 2 done, 0 failed.\r\n",
                    0,
                    {{"UNITS/XCOM_0/XCOM_001.bmp", Bmp(1, 5)},
                     {"UNITS/XCOM_0/XCOM_002.bmp", Bmp(2, 6)},
                     {"UNITS/XCOM_1/XCOM_001.bmp", Bmp(3, 4)}}},
        // Words that name neither a set nor a folder are not read; -2 among
        // them is noted before anything else.
        SeveralCase{"SetAndFolderTogether",
                    Joined({Set("SET", OneRow), Set("UNITS/XCOM_0", {SolidPicture(2, 3)})}),
                    {},
                    {"x", "SET", "3", "UNITS", "-2"},
                    UnreadOptionNoteText("-2") +
                        "SET.pck:\r\n"
                        "Writing SET/SET001.bmp ... Done.\r\n"
                        "UNITS/XCOM_0.pck:\r\n"
                        "Writing UNITS/XCOM_0/XCOM_001.bmp ... Done.\r\n"
                        "2 sets: 2 done, 0 failed.\r\n",
                    0,
                    {{"SET/SET001.bmp", Bmp(1, 1)}, {"UNITS/XCOM_0/XCOM_001.bmp", Bmp(2, 3)}}},
        // Each failure ends its own set, without the usage text; the run
        // ends with the status of the first.
        SeveralCase{"FailingSetsAmongGoodOnes",
                    Joined({Set("UNITS/A", OneRow), Set("UNITS/B", {SolidPicture(1, 2), Damaged}),
                            Set("UNITS/C", OneRow), Set("UNITS/D", {SolidPicture(1, 4)})}),
                    {"UNITS/C/C001.bmp"},
                    {"x", "UNITS"},
                    "UNITS/A.pck:\r\n"
                    "Writing UNITS/A/A001.bmp ... Done.\r\n"
                    "UNITS/B.pck:\r\n"
                    "Writing UNITS/B/B001.bmp ... Done.\r\n"
                    "Writing UNITS/B/B002.bmp ... Error 10: Picture 2 is damaged\r\n" +
                        CheckTabHintText("UNITS/B") +
                        "UNITS/C.pck:\r\n"
                        "Writing UNITS/C/C001.bmp ... Runtime error 021 at create UNITS/C/C001.bmp.\r\n"
                        "UNITS/D.pck:\r\n"
                        "Writing UNITS/D/D001.bmp ... Done.\r\n"
                        "4 sets: 2 done, 2 failed.\r\n",
                    10,
                    {{"UNITS/A/A001.bmp", Bmp(1, 1)},
                     {"UNITS/B/B001.bmp", Bmp(1, 2)},
                     {"UNITS/D/D001.bmp", Bmp(1, 4)}}},
        SeveralCase{"MissingSetAmongOthers",
                    Set("SET", OneRow),
                    {},
                    {"x", "NOSUCH", "SET"},
                    "NOSUCH.pck:\r\n"
                    "Error 1: File NOSUCH.pck not found.\r\n"
                    "SET.pck:\r\n"
                    "Writing SET/SET001.bmp ... Done.\r\n"
                    "2 sets: 1 done, 1 failed.\r\n",
                    1,
                    {{"SET/SET001.bmp", Bmp(1, 1)}}},
        // The game's folder is only read: every set's folder goes under the
        // --out folder, at the set's path below the folder word.
        SeveralCase{"OutIntoAMissingFolder",
                    Joined({Set("UFO/UNITS/XCOM_0", TwoPictures), Set("UFO/TERRAIN/BLANKS", {SolidPicture(1, 8)})}),
                    {},
                    {"--out=work/new", "x", "UFO"},
                    "UFO/TERRAIN/BLANKS.pck:\r\n"
                    "Writing work/new/TERRAIN/BLANKS/BLANK001.bmp ... Done.\r\n"
                    "UFO/UNITS/XCOM_0.pck:\r\n"
                    "Writing work/new/UNITS/XCOM_0/XCOM_001.bmp ... Done.\r\n"
                    "Writing work/new/UNITS/XCOM_0/XCOM_002.bmp ... Done.\r\n"
                    "2 sets: 2 done, 0 failed.\r\n",
                    0,
                    {{"work/new/TERRAIN/BLANKS/BLANK001.bmp", Bmp(1, 8)},
                     {"work/new/UNITS/XCOM_0/XCOM_001.bmp", Bmp(1, 5)},
                     {"work/new/UNITS/XCOM_0/XCOM_002.bmp", Bmp(2, 6)}}},
        SeveralCase{"OutOfASingleSetHoldsItsPictures",
                    Set("UFO/UNITS/XCOM_0", TwoPictures),
                    {},
                    {"--out", "out", "x", "UFO/UNITS/XCOM_0"},
                    "Writing out/XCOM_001.bmp ... Done.\r\n"
                    "Writing out/XCOM_002.bmp ... Done.\r\n",
                    0,
                    {{"out/XCOM_001.bmp", Bmp(1, 5)}, {"out/XCOM_002.bmp", Bmp(2, 6)}}},
        SeveralCase{"OutOfExtractOne",
                    Set("UNITS/XCOM_0", TwoPictures),
                    {},
                    {"--out=out", "e", "UNITS/XCOM_0", "2"},
                    "Writing out/XCOM_0.bmp ... Done.\r\n",
                    0,
                    {{"out/XCOM_0.bmp", Bmp(2, 6)}}},
        SeveralCase{"OutOfExtractOneKeepsTheBmpFilesFolders",
                    Set("UNITS/XCOM_0", TwoPictures),
                    {},
                    {"--out=out", "e", "UNITS/XCOM_0", "2", "torso/two.BMP"},
                    "Writing out/torso/two.bmp ... Done.\r\n",
                    0,
                    {{"out/torso/two.bmp", Bmp(2, 6)}}},
        SeveralCase{"CheckOverAFolder",
                    Joined({Set("UNITS/A", TwoPictures), {{"UNITS/B.PCK", MakeSpriteSet(TwoPictures).Pck}}}),
                    {},
                    {"--check", "UNITS"},
                    "UNITS/A.pck:\r\n"
                    "UNITS/A.tab lists 2 pictures and describes UNITS/A.pck.\r\n"
                    "UNITS/B.pck:\r\n"
                    "There is no UNITS/B.tab: a walk of the codes of UNITS/B.pck finds 2 pictures.\r\n"
                    "2 sets: 1 described, 1 not.\r\n",
                    10,
                    {}},
        SeveralCase{"RebuildOverAFolder",
                    Joined({Set("UNITS/A", TwoPictures),
                            {{"UNITS/B.PCK", MakeSpriteSet(TwoPictures).Pck}, {"UNITS/B.TAB", TabFile({0}, 2)}}}),
                    {},
                    {"--rebuild-tab", "UNITS"},
                    "UNITS/A.pck:\r\n"
                    "UNITS/A.tab lists 2 pictures and describes UNITS/A.pck. Nothing changed.\r\n"
                    "UNITS/B.pck:\r\n"
                    "Writing UNITS/B.tab-old ... Done.\r\n"
                    "Writing UNITS/B.tab ... Done.\r\n"
                    "UNITS/B.tab lists 2 pictures and describes UNITS/B.pck.\r\n"
                    "2 sets: 2 done, 0 failed.\r\n",
                    0,
                    {{"UNITS/B.TAB", MakeSpriteSet(TwoPictures).Tab}, {"UNITS/B.tab-old", TabFile({0}, 2)}}},
        SeveralCase{"FolderWordWithOneSet",
                    Set("UNITS/XCOM_0", OneRow),
                    {},
                    {"x", "UNITS"},
                    "UNITS/XCOM_0.pck:\r\n"
                    "Writing UNITS/XCOM_0/XCOM_001.bmp ... Done.\r\n"
                    "1 set: 1 done, 0 failed.\r\n",
                    0,
                    {{"UNITS/XCOM_0/XCOM_001.bmp", Bmp(1, 1)}}},
        SeveralCase{"FolderWordInAnotherCase",
                    Set("UNITS/XCOM_0", OneRow),
                    {},
                    {"x", "units"},
                    "units/XCOM_0.pck:\r\n"
                    "Writing units/XCOM_0/XCOM_001.bmp ... Done.\r\n"
                    "1 set: 1 done, 0 failed.\r\n",
                    0,
                    {{"UNITS/XCOM_0/XCOM_001.bmp", Bmp(1, 1)}}},
        SeveralCase{"FolderWithoutSets", {{"MAPS/MAP.DAT", {1, 2}}}, {"MAPS/EMPTY"}, {"x", "MAPS"},
                    "0 sets: 0 done, 0 failed.\r\n", 0, {}},
        // A single set as ever: beside its PCK file, and no word after it read.
        SeveralCase{"SingleSetAsBefore",
                    Set("UNITS/XCOM_0", TwoPictures),
                    {},
                    {"x", "UNITS/XCOM_0.PCK", "3"},
                    "Writing UNITS/XCOM_001.bmp ... Done.\r\nWriting UNITS/XCOM_002.bmp ... Done.\r\n",
                    0,
                    {{"UNITS/XCOM_001.bmp", Bmp(1, 5)}, {"UNITS/XCOM_002.bmp", Bmp(2, 6)}}},
        SeveralCase{"ExtractOneOfAFolder", Set("UNITS/XCOM_0", OneRow), {}, {"e", "UNITS", "1"},
                    ErrorExit(1, "File UNITS.pck not found.") +
                        "UNITS is a folder: x, --check and --rebuild-tab take folders; v, e and r take one set.\r\n",
                    1, {}},
        SeveralCase{"OutIsNotReadByCheck", Set("SET", OneRow), {}, {"--out=out", "--check", "SET"},
                    "Note: --out is not read here: only x and e write picture files.\r\n"
                    "SET.tab lists 1 picture and describes SET.pck.\r\n",
                    0, {}}),
    CaseName());

// The walk comes before any set: a folder below that cannot be read ends
// the run with its failed open, and nothing is written.
TEST(SeveralSetsInFolders, UnreadableFolderEndsTheRunBeforeAnySet) {
  TempFolder folder;
  const FolderFiles before = Joined({Set("UFO/A", OneRow), Set("UFO/SECRET/B", OneRow)});
  WriteFiles(folder, before);
  ShareWithNobody(folder.Path(), true);
  SetModeForNobody(folder / "UFO", 0755);
  SetModeForNobody(folder / "UFO/SECRET", 0);
  const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "UFO"}, {.AsNobody = true});
  GiveBackToOwner(folder.Path());
  EXPECT_EQ(run.Stdout, BannerText + Native("Runtime error 013 at open UFO/SECRET.\r\n"));
  EXPECT_EQ(run.Status, 13);
  EXPECT_EQ(ReadFolder(folder.Path()), before);
}

// A game folder that takes no new file (copied from a CD, say) has no room
// for the sets' folders: each set says so, and --out sends the pictures
// elsewhere.
TEST(SeveralSetsInFolders, ReadOnlyGameFolderTakesTheOutFolder) {
  TempFolder folder;
  const FolderFiles before = Joined({Set("GAME/A", OneRow), Set("GAME/B", {SolidPicture(2, 2)})});
  WriteFiles(folder, before);
  ShareWithNobody(folder.Path(), true);
  SetModeForNobody(folder / "GAME", 0555);
  const GlimmetRun refused = RunGlimmet(folder.Path(), {"x", "GAME"}, {.AsNobody = true});
  EXPECT_EQ(refused.Stdout, BannerText + Native("GAME/A.pck:\r\nRuntime error 013 at create GAME/A.\r\n"
                                                "GAME/B.pck:\r\nRuntime error 013 at create GAME/B.\r\n"
                                                "2 sets: 0 done, 2 failed.\r\n"));
  EXPECT_EQ(refused.Status, 13);

  const GlimmetRun out = RunGlimmet(folder.Path(), {"--out=work", "x", "GAME"}, {.AsNobody = true});
  GiveBackToOwner(folder.Path());
  EXPECT_EQ(out.Stdout, BannerText + Native("GAME/A.pck:\r\nWriting work/A/A001.bmp ... Done.\r\n"
                                            "GAME/B.pck:\r\nWriting work/B/B001.bmp ... Done.\r\n"
                                            "2 sets: 2 done, 0 failed.\r\n"));
  EXPECT_EQ(out.Status, 0);
  FolderFiles after = before;
  after["work/A/A001.bmp"] = Bmp(1, 1);
  after["work/B/B001.bmp"] = Bmp(2, 2);
  EXPECT_EQ(ReadFolder(folder.Path()), after);
}

// --sheet x takes folders as x does, but a sheet is one file: it goes beside
// its PCK file, or under --out at the folder of the set's path below the
// folder word; a single set's sheet goes into the --out folder itself. The
// sheet is the same wherever it goes, and --sheet r reads it where the PCK
// file is.
TEST(SeveralSetsInFolders, SheetsGoBesideEachSetOrUnderOut) {
  TempFolder folder;
  const FolderFiles sets = Joined({Set("UFO/UNITS/A", TwoPictures), Set("UFO/B", {SolidPicture(3, 4)})});
  WriteFiles(folder, sets);

  const GlimmetRun beside = RunGlimmet(folder.Path(), {"--sheet", "x", "UFO"});
  EXPECT_EQ(beside.Stdout, BannerText + Native("UFO/B.pck:\r\nWriting UFO/B-sheet.bmp ... Done.\r\n"
                                               "UFO/UNITS/A.pck:\r\nWriting UFO/UNITS/A-sheet.bmp ... Done.\r\n"
                                               "2 sets: 2 done, 0 failed.\r\n"));
  EXPECT_EQ(beside.Status, 0);
  FolderFiles after = ReadFolder(folder.Path());
  ASSERT_EQ(after.size(), sets.size() + 2);
  const Bytes sheetA = after.at("UFO/UNITS/A-sheet.bmp");
  const Bytes sheetB = after.at("UFO/B-sheet.bmp");

  const GlimmetRun under = RunGlimmet(folder.Path(), {Native("--out=work/new"), "--sheet", "x", "UFO"});
  EXPECT_EQ(under.Stdout, BannerText + Native("UFO/B.pck:\r\nWriting work/new/B-sheet.bmp ... Done.\r\n"
                                              "UFO/UNITS/A.pck:\r\nWriting work/new/UNITS/A-sheet.bmp ... Done.\r\n"
                                              "2 sets: 2 done, 0 failed.\r\n"));
  EXPECT_EQ(under.Status, 0);
  const GlimmetRun one = RunGlimmet(folder.Path(), {"--out", "one", "--sheet", "x", Native("UFO/UNITS/A")});
  EXPECT_EQ(one.Stdout, BannerText + Native("Writing one/A-sheet.bmp ... Done.\r\n"));
  EXPECT_EQ(one.Status, 0);
  after["work/new/B-sheet.bmp"] = sheetB;
  after["work/new/UNITS/A-sheet.bmp"] = sheetA;
  after["one/A-sheet.bmp"] = sheetA;
  EXPECT_EQ(ReadFolder(folder.Path()), after);

  const GlimmetRun back = RunGlimmet(folder.Path(), {"--out=work", "--sheet", "r", Native("UFO/B")});
  EXPECT_EQ(back.Stdout, BannerText + "Note: --out is not read here: only x and e write picture files.\r\n" +
                             Native("Reading UFO/B-sheet.bmp ... Done.\r\n"
                                    "UFO/B-sheet.bmp matches UFO/B.pck. Nothing changed.\r\n"));
  EXPECT_EQ(back.Status, 0);
  EXPECT_EQ(ReadFolder(folder.Path()), after);
}

// A link to a PCK file is a set; a link to a folder is not entered, since it
// may lead back up (here to the game's folder itself).
TEST(SeveralSetsInFolders, LinkToAFolderIsNotEntered) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << "links on Windows need rights a test does not have";
  TempFolder folder;
  WriteFiles(folder, Set("GAME/UNITS/A", OneRow));
  std::filesystem::create_directory_symlink(folder / "GAME", folder / "GAME/UNITS/BACK");
  std::filesystem::create_symlink(folder / "GAME/UNITS/A.PCK", folder / "GAME/L.PCK");
  std::filesystem::create_symlink(folder / "GAME/UNITS/A.TAB", folder / "GAME/L.TAB");
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--check", "GAME"});
  EXPECT_EQ(run.Stdout, BannerText +
                            "GAME/L.pck:\r\nGAME/L.tab lists 1 picture and describes GAME/L.pck.\r\n"
                            "GAME/UNITS/A.pck:\r\nGAME/UNITS/A.tab lists 1 picture and describes GAME/UNITS/A.pck.\r\n"
                            "2 sets: 2 described, 0 not.\r\n");
  EXPECT_EQ(run.Status, 0);
}

}  // namespace
