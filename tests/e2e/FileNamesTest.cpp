/*
 * Runs the program on sprite sets with awkward names and checks which files it finds, what it
 * prints and which BMP files it leaves. Two tables drive much of this: each row gets a fresh
 * temporary folder and one run, then its output, status, file contents and folder listing are
 * compared. The listing matters as much as the contents, because a name cut in the wrong place
 * shows up as an extra or absent file. Separate tests cover BMP files that stand there beforehand,
 * backslashes and a set from the corpus. Most pictures are one row of a single colour, so the
 * colour in a BMP file tells which picture went into it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"
#include "support/RunGlimmet.h"

namespace {

// The three pictures of every set here: one row each of colours 1, 2 and 3.
const std::vector<Bytes> ThreePictures = {SolidPicture(1, 1), SolidPicture(1, 2), SolidPicture(1, 3)};

// A BMP file that must exist after the run. Its path is the one on disk, which can differ from the
// printed one: the output says "../UNITS/XCOM_001.bmp" where this says "UNITS/XCOM_001.bmp".
struct Written {
  std::string Path;  // relative to the test folder
  // Counts from 1 and doubles as the expected colour index, because picture n of ThreePictures is
  // a row of colour n.
  int Picture;
};

// One row of the first table: a set on disk, a command line and its outcome. The test body expects
// status 0, so a failing command line does not fit in here.
struct NamingCase {
  const char* Name;
  std::string PckFile;  // the set's PCK file; its TAB file has the same name with "tab" or "TAB"
  std::string RunIn;    // the folder the program runs in
  std::vector<std::string> Arguments;
  std::string Expected;  // after the banner
  std::vector<Written> Files;
  // Rows may leave this out. Those that pass "-2" must name the second palette, or the comparison
  // of the BMP bytes fails.
  const Palette* Colours = &GameColours(Game::Xcom1);
};
// GoogleTest finds this through the namespace of its argument, so it has to stay beside
// NamingCase. Without it a failure would show the row as raw bytes.
void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.Name; }

// Swaps the last three characters and keeps the case: "UNITS/XCOM_0.PCK" gives "UNITS/XCOM_0.TAB",
// "SPR.pck" gives "SPR.tab". The name needs at least three characters, otherwise the subtraction
// wraps round and substr throws.
std::string TabFileOf(const std::string& pckFile) {
  const std::string extension = pckFile.substr(pckFile.size() - 3);
  return pckFile.substr(0, pckFile.size() - 3) + (extension == "PCK" ? "TAB" : "tab");
}

// Builds the text of a run that writes these files, in the order given, so callers list the names
// as typed on the command line and in picture order.
std::string Lines(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "Writing " + name + " ... Done.\r\n";
  return text;
}

// Its rows run as Table/FileNames. The plain tests named FileNames further down do not use this
// class.
class FileNames : public testing::TestWithParam<NamingCase> {};

TEST_P(FileNames, FindTheSetAndNameTheBmpFiles) {
  const NamingCase& c = GetParam();
  TempFolder folder;
  const std::filesystem::path pck = folder / c.PckFile;
  std::filesystem::create_directories(pck.parent_path());
  // "work" gets no entry in expectedFiles, so the final comparison relies on ListFiles leaving
  // folders out.
  std::filesystem::create_directories(folder / c.RunIn);
  const SpriteSet set = MakeSpriteSet(ThreePictures);
  WriteFileBytes(pck, set.Pck);
  WriteFileBytes(folder / TabFileOf(c.PckFile), set.Tab);

  const GlimmetRun run = RunGlimmet(folder / c.RunIn, c.Arguments);
  EXPECT_EQ(run.Stdout, BannerText + c.Expected);
  EXPECT_EQ(run.Status, 0);

  std::vector<std::string> expectedFiles = {c.PckFile, TabFileOf(c.PckFile)};
  for (const Written& file : c.Files) {
    expectedFiles.push_back(file.Path);
    // A file that is absent is passed over here but still reported: its path is already in
    // expectedFiles, so the listing below will differ.
    if (PathExists(folder / file.Path)) {
      EXPECT_EQ(ReadFileBytes(folder / file.Path), SolidPictureBmp(*c.Colours, 1, static_cast<std::uint8_t>(file.Picture)))
          << file.Path;
    }
  }
  // The rows list their files in picture order after the set's own two, while the listing is
  // compared element by element in sorted order.
  std::sort(expectedFiles.begin(), expectedFiles.end());
  EXPECT_EQ(ListFiles(folder.Path()), expectedFiles);
}

// With x, the folder stays as typed and the name is cut to five characters before three digits are
// added: XCOM_0 becomes XCOM_ and then XCOM_001. With e, the name is not cut; it comes from the
// BMP word, or from the set when that word is absent or ignored. Files are found in any case but
// new ones are spelled as typed, so xcom_0 reads XCOM_0.PCK and writes xcom_001.bmp.
INSTANTIATE_TEST_SUITE_P(
    Table, FileNames,
    testing::Values(
        NamingCase{"ParentFolderKeepsItsDots", "UNITS/XCOM_0.PCK", "work", {"x", "../UNITS/XCOM_0.PCK"},
                   Lines({"../UNITS/XCOM_001.bmp", "../UNITS/XCOM_002.bmp", "../UNITS/XCOM_003.bmp"}),
                   {{"UNITS/XCOM_001.bmp", 1}, {"UNITS/XCOM_002.bmp", 2}, {"UNITS/XCOM_003.bmp", 3}}},
        NamingCase{"ExtractAllWritesBesideThePckFile", "UNITS/SPR.pck", ".", {"x", "UNITS/SPR"},
                   Lines({"UNITS/SPR001.bmp", "UNITS/SPR002.bmp", "UNITS/SPR003.bmp"}),
                   {{"UNITS/SPR001.bmp", 1}, {"UNITS/SPR002.bmp", 2}, {"UNITS/SPR003.bmp", 3}}},
        NamingCase{"ExtractAllTakesFiveCharacters", "SPRITES.pck", ".", {"x", "SPRITES"},
                   Lines({"SPRIT001.bmp", "SPRIT002.bmp", "SPRIT003.bmp"}),
                   {{"SPRIT001.bmp", 1}, {"SPRIT002.bmp", 2}, {"SPRIT003.bmp", 3}}},
        // The five characters are characters, not bytes: the name is never cut inside one.
        NamingCase{"ExtractAllTakesFiveCharactersOfUtf8", "abcd\xC3\xA9.PCK", ".", {"x", "abcd\xC3\xA9.PCK"},
                   Lines({"abcd\xC3\xA9" "001.bmp", "abcd\xC3\xA9" "002.bmp", "abcd\xC3\xA9" "003.bmp"}),
                   {{"abcd\xC3\xA9" "001.bmp", 1}, {"abcd\xC3\xA9" "002.bmp", 2}, {"abcd\xC3\xA9" "003.bmp", 3}}},
        NamingCase{"ExtractAllShortName", "AB.pck", ".", {"X", "AB"}, Lines({"AB001.bmp", "AB002.bmp", "AB003.bmp"}),
                   {{"AB001.bmp", 1}, {"AB002.bmp", 2}, {"AB003.bmp", 3}}},
        NamingCase{"DotSlashIsNoExtension", "SPRITES.pck", ".", {"x", "./SPRITES.PCK"},
                   Lines({"./SPRIT001.bmp", "./SPRIT002.bmp", "./SPRIT003.bmp"}),
                   {{"SPRIT001.bmp", 1}, {"SPRIT002.bmp", 2}, {"SPRIT003.bmp", 3}}},
        NamingCase{"AnyExtensionIsDropped", "SPRITES.pck", ".", {"e", "SPRITES.DAT", "2"}, Lines({"SPRITES.bmp"}),
                   {{"SPRITES.bmp", 2}}},
        NamingCase{"DotInAFolderName", "my.sets/SPRITES.pck", ".", {"E", "my.sets/SPRITES.PCK", "3"},
                   Lines({"my.sets/SPRITES.bmp"}), {{"my.sets/SPRITES.bmp", 3}}},
        NamingCase{"BmpFileInAFolderWithADot", "my.sets/SPRITES.pck", ".", {"e", "my.sets/SPRITES", "2", "my.sets/PIC.X.BMP"},
                   Lines({"my.sets/PIC.X.bmp"}), {{"my.sets/PIC.X.bmp", 2}}},
        NamingCase{"BmpFileExtensionReplaced", "SPRITES.pck", ".", {"e", "SPRITES", "3", "PIC.XYZ"}, Lines({"PIC.bmp"}),
                   {{"PIC.bmp", 3}}},
        NamingCase{"BmpFileAsFifthWord", "SPRITES.pck", ".", {"-1", "e", "SPRITES", "2", "PIC"}, Lines({"PIC.bmp"}),
                   {{"PIC.bmp", 2}}},
        NamingCase{"NumberWithoutBmpFile", "SPRITES.pck", ".", {"e", "SPRITES", "3"}, Lines({"SPRITES.bmp"}),
                   {{"SPRITES.bmp", 3}}},
        NamingCase{"NeitherNumberNorBmpFile", "SPRITES.pck", ".", {"e", "SPRITES"}, Lines({"SPRITES.bmp"}),
                   {{"SPRITES.bmp", 1}}},
        NamingCase{"SixWordsIgnoreTheBmpFile", "SPRITES.pck", ".", {"-2", "e", "SPRITES", "3", "PIC.BMP", "EXTRA"},
                   Lines({"SPRITES.bmp"}), {{"SPRITES.bmp", 3}}, &GameColours(Game::Xcom2)},
        NamingCase{"SecondPalette", "SPRITES.pck", ".", {"-2", "x", "SPRITES"},
                   Lines({"SPRIT001.bmp", "SPRIT002.bmp", "SPRIT003.bmp"}),
                   {{"SPRIT001.bmp", 1}, {"SPRIT002.bmp", 2}, {"SPRIT003.bmp", 3}}, &GameColours(Game::Xcom2)},
        NamingCase{"QuotedPathWithBlank", "my sets/SPRITES.pck", ".", {"e", "my sets/SPRITES", "2"},
                   Lines({"my sets/SPRITES.bmp"}), {{"my sets/SPRITES.bmp", 2}}},
        NamingCase{"GameFilesTypedInLowerCase", "XCOM_0.PCK", ".", {"x", "xcom_0"},
                   Lines({"xcom_001.bmp", "xcom_002.bmp", "xcom_003.bmp"}),
                   {{"xcom_001.bmp", 1}, {"xcom_002.bmp", 2}, {"xcom_003.bmp", 3}}},
        NamingCase{"GameFilesInUpperCaseFolder", "UNITS/XCOM_0.PCK", ".", {"e", "units/xcom_0.pck", "2", "PIC"},
                   Lines({"PIC.bmp"}), {{"PIC.bmp", 2}}}),
    CaseName());

// x reads its folder once, when it starts: files of the names it writes, in
// other cases, that stand there by then are emptied and written, never
// doubled; so is the one of exactly its spelling, and the third is new.
TEST(ExtractAll, WritesOverTheFilesOfItsNamesInAnyCaseThatStandBeforeIt) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "UNITS");
  // Four pictures, so that the first three meet a file already standing there and the last one has
  // to create its own.
  const SpriteSet set = MakeSpriteSet({SolidPicture(1, 1), SolidPicture(1, 2), SolidPicture(1, 3), SolidPicture(1, 4)});
  WriteFileBytes(folder / "UNITS/SPRITES.PCK", set.Pck);
  WriteFileBytes(folder / "UNITS/SPRITES.TAB", set.Tab);
  const std::vector<std::string> before = {"UNITS/SPRIT001.BMP", "UNITS/Sprit002.Bmp", "UNITS/SPRIT003.bmp"};
  // Longer than the result on purpose: a BMP file of one row takes 1078 + 32 = 1110 bytes, so
  // writing without emptying first would leave a tail of old bytes.
  for (const std::string& name : before) WriteFileBytes(folder / name, Bytes(5000, 7));

  const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "units/SPRITES"});
  EXPECT_EQ(run.Stdout, BannerText + Lines({"units/SPRIT001.bmp", "units/SPRIT002.bmp", "units/SPRIT003.bmp",
                                            "units/SPRIT004.bmp"}));
  EXPECT_EQ(run.Status, 0);
  // Files that stood there keep their old spelling although the output prints the typed one. Only
  // the fourth takes its name from the program, and it too lands in the existing UNITS folder.
  const std::vector<std::string> written = {"UNITS/SPRIT001.BMP", "UNITS/Sprit002.Bmp", "UNITS/SPRIT003.bmp",
                                            "UNITS/SPRIT004.bmp"};
  for (std::size_t k = 0; k < written.size(); ++k)
    EXPECT_EQ(ReadFileBytes(folder / written[k]), SolidPictureBmp(GameColours(Game::Xcom1), 1, static_cast<std::uint8_t>(k + 1)))
        << written[k];
  // Sorted by byte value, which puts capitals first: "SPRITES.TAB" comes before "Sprit002.Bmp".
  EXPECT_EQ(ListFiles(folder / "UNITS"), (std::vector<std::string>{"SPRIT001.BMP", "SPRIT003.bmp", "SPRIT004.bmp",
                                                                    "SPRITES.PCK", "SPRITES.TAB", "Sprit002.Bmp"}));
}

// Names with several dots: only the last "." of the file-name part starts
// the extension. Every case runs in the same folder of sets and BMP files
// whose names differ only after a dot, so a name cut in the wrong place
// reads, writes or changes one of the others.
struct DottedCase {
  const char* Name;
  std::string RunIn;  // the folder the program runs in
  std::vector<std::string> Arguments;
  std::string Expected;  // after the banner
  std::vector<Written> Files;  // the BMP files written, each with its picture
  std::string Changed;  // the PCK file that r changes, "" for none
  // Counts from 1, and is read only when Changed is not empty.
  int Picture = 0;      // the picture r replaces
  // Has to match the BMP file named in Arguments: 7 for a soldier.bmp, 9 for a soldier.v2.bmp.
  std::uint8_t Colour = 0;  // the colour of the BMP file r reads
};
void PrintTo(const DottedCase& c, std::ostream* os) { *os << c.Name; }

// All of these get the same three pictures. In the r rows the one PCK file whose bytes change
// shows which set the name led to.
const std::vector<std::string> DottedSets = {"XCOM_0.PCK", "XCOM_0.edit.PCK", "my.mods/XCOM_0.PCK",
                                             "my.mods/XCOM_0.edit.PCK", "set.v1.2.PCK", ".hidden.pck"};
// soldier.bmp holds one row of colour 7, soldier.v2.bmp one of colour 9.
const std::vector<std::pair<std::string, std::uint8_t>> DottedBmpFiles = {
    {"soldier.bmp", 7}, {"soldier.v2.bmp", 9}, {"my.mods/soldier.bmp", 7}, {"my.mods/soldier.v2.bmp", 9}};

class DottedNames : public testing::TestWithParam<DottedCase> {};

TEST_P(DottedNames, NameTheFileTheyEndWith) {
  const DottedCase& c = GetParam();
  TempFolder folder;
  std::filesystem::create_directories(folder / "my.mods");
  std::filesystem::create_directories(folder / "work");
  const SpriteSet set = MakeSpriteSet(ThreePictures);
  // The whole folder by path. It first holds the state before the run and is written to disk, and
  // only then is edited into the state expected afterwards, so the edits must stay below the
  // writing loop.
  std::map<std::string, Bytes> expected;
  for (const std::string& pck : DottedSets) {
    expected[pck] = set.Pck;
    expected[TabFileOf(pck)] = set.Tab;
  }
  for (const auto& [name, colour] : DottedBmpFiles) expected[name] = SolidPictureBmp(GameColours(Game::Xcom1), 1, colour);
  for (const auto& [name, bytes] : expected) WriteFileBytes(folder / name, bytes);

  if (!c.Changed.empty()) {
    std::vector<Bytes> pictures = ThreePictures;
    // Only the PCK entry is replaced. The TAB file must come out unchanged, as one row of a single
    // colour takes the place of another.
    pictures[c.Picture - 1] = SolidPicture(1, c.Colour);
    expected[c.Changed] = MakeSpriteSet(pictures).Pck;
  }
  // Replaces the entry of a BMP file that was there before, such as soldier.v2.bmp going from
  // colour 9 to 2, or adds a new one.
  for (const Written& file : c.Files)
    expected[file.Path] = SolidPictureBmp(GameColours(Game::Xcom1), 1, static_cast<std::uint8_t>(file.Picture));

  const GlimmetRun run = RunGlimmet(folder / c.RunIn, c.Arguments);
  EXPECT_EQ(run.Stdout, BannerText + c.Expected);
  EXPECT_EQ(run.Status, 0);
  std::vector<std::string> names;
  // The map yields its keys in sorted order, so the names need no sorting before they are compared
  // with the listing.
  for (const auto& [name, bytes] : expected) {
    names.push_back(name);
    if (PathExists(folder / name)) {
      EXPECT_EQ(ReadFileBytes(folder / name), bytes) << name;
    }
  }
  EXPECT_EQ(ListFiles(folder.Path()), names);
}

// Rows for r fill in the last three fields; the others pass "" and leave the numbers at 0. A
// trailing dot is an empty extension, so "XCOM_0.edit." means XCOM_0.edit and "soldier.v2." writes
// soldier.v2.bmp. Dots count among the five characters of x: "set.v1.2" is cut to "set.v" and
// ".hidden" to ".hidd".
INSTANTIATE_TEST_SUITE_P(
    Table, DottedNames,
    testing::Values(
        DottedCase{"ReplaceChangesTheSetWithTwoDots", ".", {"r", "XCOM_0.edit.PCK", "2", "soldier.bmp"},
                   "Reading soldier.bmp ... Done.\r\n", {}, "XCOM_0.edit.PCK", 2, 7},
        DottedCase{"ReplaceReadsTheBmpFileWithTwoDots", ".", {"r", "XCOM_0", "2", "soldier.v2.bmp"},
                   "Reading soldier.v2.bmp ... Done.\r\n", {}, "XCOM_0.PCK", 2, 9},
        DottedCase{"ReplaceThroughTheParentFolder", "work", {"R", "../my.mods/XCOM_0.edit.PCK", "3", "../my.mods/soldier.v2.BMP"},
                   "Reading ../my.mods/soldier.v2.bmp ... Done.\r\n", {}, "my.mods/XCOM_0.edit.PCK", 3, 9},
        // Whatever follows the last "." is taken for the extension, here ".edit".
        DottedCase{"ANameWithoutItsExtensionLosesItsLastPart", ".", {"r", "./my.mods/XCOM_0.edit", "1", "./my.mods/soldier.v2.bmp"},
                   "Reading ./my.mods/soldier.v2.bmp ... Done.\r\n", {}, "my.mods/XCOM_0.PCK", 1, 9},
        DottedCase{"ExtractWritesTheBmpFileWithTwoDots", ".", {"e", "XCOM_0.edit.PCK", "2", "soldier.v2.bmp"},
                   Lines({"soldier.v2.bmp"}), {{"soldier.v2.bmp", 2}}, ""},
        DottedCase{"ExtractToABmpFileGivenWithoutItsExtension", ".", {"e", "XCOM_0", "3", "soldier.v2"},
                   Lines({"soldier.bmp"}), {{"soldier.bmp", 3}}, ""},
        DottedCase{"ExtractNamesTheBmpFileAfterTheDottedSet", "work", {"e", "../my.mods/XCOM_0.edit.PCK", "2"},
                   Lines({"../my.mods/XCOM_0.edit.bmp"}), {{"my.mods/XCOM_0.edit.bmp", 2}}, ""},
        DottedCase{"TrailingDots", ".", {"e", "XCOM_0.edit.", "1", "soldier.v2."}, Lines({"soldier.v2.bmp"}),
                   {{"soldier.v2.bmp", 1}}, ""},
        DottedCase{"ExtractAllTakesFiveCharactersOfTheCutName", ".", {"x", "set.v1.2.PCK"},
                   Lines({"set.v001.bmp", "set.v002.bmp", "set.v003.bmp"}),
                   {{"set.v001.bmp", 1}, {"set.v002.bmp", 2}, {"set.v003.bmp", 3}}, ""},
        DottedCase{"LeadingDot", ".", {"x", "./.hidden.pck"}, Lines({"./.hidd001.bmp", "./.hidd002.bmp", "./.hidd003.bmp"}),
                   {{".hidd001.bmp", 1}, {".hidd002.bmp", 2}, {".hidd003.bmp", 3}}, ""},
        DottedCase{"LeadingDotBmpFile", "my.mods", {"e", "../.hidden.pck", "3", ".soldier.v2.bmp"},
                   Lines({".soldier.v2.bmp"}), {{"my.mods/.soldier.v2.bmp", 3}}, ""}),
    CaseName());

// On Windows a "\\" separates folders as "/" does, so the BMP files go beside
// the PCK file; on POSIX systems it is an ordinary character, and the same
// words name files that are not there.
TEST(FileNames, BackslashSeparatesFoldersOnWindowsOnly) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "UNITS");
  WriteSpriteSet(folder / "UNITS/XCOM_0", ThreePictures, {".PCK", ".TAB"});
  const GlimmetRun all = RunGlimmet(folder.Path(), {"x", "UNITS\\XCOM_0.PCK"});
  // Runs in the same folder as the first command. The results cannot collide, since e writes
  // XCOM_0.bmp and x writes XCOM_001.bmp onwards.
  const GlimmetRun one = RunGlimmet(folder.Path(), {"e", ".\\UNITS\\XCOM_0.PCK", "3"});
  std::vector<std::string> files = {"UNITS/XCOM_0.PCK", "UNITS/XCOM_0.TAB"};
  // Wine stands for Windows here: the program under test is then a Windows program, whatever
  // system the test itself runs on.
  if (ProgramRunsUnderWine()) {
    EXPECT_EQ(all.Stdout, BannerText + Lines({"UNITS\\XCOM_001.bmp", "UNITS\\XCOM_002.bmp", "UNITS\\XCOM_003.bmp"}));
    EXPECT_EQ(all.Status, 0);
    EXPECT_EQ(one.Stdout, BannerText + Lines({".\\UNITS\\XCOM_0.bmp"}));
    EXPECT_EQ(one.Status, 0);
    EXPECT_EQ(ReadFileBytes(folder / "UNITS/XCOM_002.bmp"), SolidPictureBmp(GameColours(Game::Xcom1), 1, 2));
    EXPECT_EQ(ReadFileBytes(folder / "UNITS/XCOM_0.bmp"), SolidPictureBmp(GameColours(Game::Xcom1), 1, 3));
    files.insert(files.end(), {"UNITS/XCOM_0.bmp", "UNITS/XCOM_001.bmp", "UNITS/XCOM_002.bmp", "UNITS/XCOM_003.bmp"});
  } else {
    // The message shows ".pck" although ".PCK" was typed, because the typed extension is dropped
    // and the program adds its own. Neither run writes anything, so the listing stays at the set's
    // two files.
    EXPECT_EQ(all.Stdout, BannerText + ErrorExit(1, "File UNITS\\XCOM_0.pck not found."));
    EXPECT_EQ(all.Status, 1);
    EXPECT_EQ(one.Stdout, BannerText + ErrorExit(1, "File .\\UNITS\\XCOM_0.pck not found."));
    EXPECT_EQ(one.Status, 1);
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(ListFiles(folder.Path()), files);
}

// An existing BMP file is emptied and written whatever the case of its name,
// instead of a second file appearing beside it.
TEST(FileNames, ExistingUpperCaseBmpFilesAreReplaced) {
  TempFolder folder;
  WriteSpriteSet(folder / "SPRITES", ThreePictures);
  // One old file for each command: e meets PIC.BMP and x meets SPRIT002.BMP, while pictures 1 and
  // 3 of x find none and get new lower-case names.
  WriteFileBytes(folder / "PIC.BMP", Bytes(5000, 7));
  WriteFileBytes(folder / "SPRIT002.BMP", Bytes(5000, 7));

  const GlimmetRun one = RunGlimmet(folder.Path(), {"e", "SPRITES", "3", "PIC"});
  EXPECT_EQ(one.Stdout, BannerText + "Writing PIC.bmp ... Done.\r\n");
  const GlimmetRun all = RunGlimmet(folder.Path(), {"x", "SPRITES"});
  EXPECT_EQ(all.Status, 0);

  EXPECT_EQ(ReadFileBytes(folder / "PIC.BMP"), SolidPictureBmp(GameColours(Game::Xcom1), 1, 3));
  EXPECT_EQ(ReadFileBytes(folder / "SPRIT002.BMP"), SolidPictureBmp(GameColours(Game::Xcom1), 1, 2));
  // The absence of PIC.bmp and SPRIT002.bmp shows that the old files were reused. Reading their
  // bytes alone would not reveal a second file beside them.
  EXPECT_EQ(ListFiles(folder.Path()),
            (std::vector<std::string>{"PIC.BMP", "SPRIT001.bmp", "SPRIT002.BMP", "SPRIT003.bmp", "SPRITES.pck",
                                      "SPRITES.tab"}));
}

// A sprite set of the game, typed in lower case; its files are upper case.
TEST(FileNames, RealGameSetFoundWithoutRegardToCase) {
  const std::string units = std::string(GLIMMET_CORPUS_DIR) + "/vigilo-confido/UNITS";
  // The corpus is optional, so its absence skips the test instead of failing it. The skip also
  // returns from the test body, so nothing below runs without the files.
  if (!PathExists(units + "/XCOM_0.PCK") || !PathExists(units + "/XCOM_0.TAB"))
    GTEST_SKIP() << "the sprite corpus is not here: " << units;
  TempFolder folder;
  // PIC has no folder part, so the BMP file lands in the temporary folder where the program runs
  // and not beside the set in the corpus.
  const GlimmetRun run = RunGlimmet(folder.Path(), {"e", units + "/xcom_0.pck", "$20", "PIC"});
  EXPECT_EQ(run.Stdout, BannerText + "Writing PIC.bmp ... Done.\r\n");
  EXPECT_EQ(run.Status, 0);
  const Bytes bmp = ReadFileBytes(folder / "PIC.bmp");
  // Requires the headers, the palette and at least one row. It stops the test when the file is
  // shorter, so the indexing below stays within the bytes.
  ASSERT_GE(bmp.size(), 1078u + 32);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[18], 32);
  // The 1078 bytes are 14 + 40 of headers and 256 palette entries of 4 bytes. Bytes 18 and 22 are
  // the low bytes of width and height, and rows 32 pixels wide need no padding, so a height of 40
  // would give 1078 + 1280 = 2358. This holds for heights below 256.
  EXPECT_EQ(bmp.size(), 1078u + 32 * std::size_t{bmp[22]});
}

}  // namespace
