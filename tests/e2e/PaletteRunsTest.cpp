// --palette=FILE: the colours of a palette file in every command, in the
// files written and the colours matched. A file of each format that holds a
// game palette gives exactly the bytes of that game's option; the modders'
// palettes of the corpus and a palette of the game's PALETTES.DAT go out and
// back in; and a file that gives no palette ends the run before any file of
// the set is opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "base/LittleEndian.h"
#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/CorpusPairs.h"
#include "support/FaultRuns.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"

namespace fs = std::filesystem;

namespace {

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The formats written by hand, each holding colours.
Bytes Jasc(const Palette& colours, std::size_t count = 256) {
  std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(count) + "\r\n";
  for (std::size_t i = 0; i < count; ++i)
    text += std::to_string(colours[i % 256].Red) + " " + std::to_string(colours[i % 256].Green) + " " +
            std::to_string(colours[i % 256].Blue) + "\r\n";
  return TextBytes(text);
}

Bytes Gimp(const Palette& colours) {
  std::string text = "GIMP Palette\nName: Game\nColumns: 16\n# by hand\n";
  for (std::size_t i = 0; i < 256; ++i)
    text += std::to_string(colours[i].Red) + " " + std::to_string(colours[i].Green) + " " +
            std::to_string(colours[i].Blue) + "\tIndex " + std::to_string(i) + "\n";
  return TextBytes(text);
}

Bytes Riff(const Palette& colours) {
  Bytes file = TextBytes("RIFF....PAL data....");
  AppendLittle(file, 0x0300, 2);
  AppendLittle(file, 256, 2);
  for (const Colour& c : colours) file.insert(file.end(), {c.Red, c.Green, c.Blue, 0});
  PutLittle(file, 4, file.size() - 8, 4);
  PutLittle(file, 16, file.size() - 20, 4);
  return file;
}

Bytes RawColours(const Palette& colours) {
  Bytes file;
  for (const Colour& c : colours) file.insert(file.end(), {c.Red, c.Green, c.Blue});
  return file;
}

// Photoshop's table with its count and transparent index after the colours.
Bytes Act(const Palette& colours) {
  Bytes file = RawColours(colours);
  file.insert(file.end(), {1, 0, 0, 254});
  return file;
}

const GamePalette& SixBit(Game game) { return game == Game::Xcom2 ? Xcom2Palette : Xcom1Palette; }

// Five palettes of 774 bytes, the game's at palette k, the other game's at
// every other.
Bytes PalettesDat(Game game, std::size_t k) {
  Bytes file;
  for (std::size_t block = 0; block < 5; ++block) {
    const GamePalette& table = SixBit(block == k ? game : OtherGame(game));
    file.insert(file.end(), table.begin(), table.end());
    file.insert(file.end(), {0, 0, 0, 0, 0, 0});
  }
  return file;
}

struct FormatCase {
  std::string Name;
  Game Holds;
  std::function<Bytes(Game)> Make;
  std::string Value;  // the --palette value; the file is GAME.PAL
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.Name; }

// Every index a picture holds, 0 to 253, in 8 rows of 32.
Bytes EveryIndexPicture() {
  Bytes code = {0};
  for (int p = 0; p < 256; ++p) code.push_back(static_cast<std::uint8_t>(p < 254 ? p : 0));
  code.push_back(255);
  return code;
}

// A BMP file whose palette holds the colours of game in reverse order, and a
// row of every index but the last two: each colour matched from the file to
// the game, the doubled blacks of the second game among them.
Bytes ReversedBmp(Game game) {
  const Palette& colours = GameColours(game);
  Bytes entries;
  for (std::size_t f = 0; f < 256; ++f) {
    const Bytes entry = PaletteEntry(colours, 255 - f);
    entries.insert(entries.end(), entry.begin(), entry.end());
  }
  Bytes rows;
  for (int p = 0; p < 64; ++p) rows.push_back(static_cast<std::uint8_t>(p * 4 % 254));
  return BuildBmp(entries, rows);
}

std::string OptionOf(Game game) { return game == Game::Xcom2 ? "-2" : "-1"; }

class PaletteFormatTest : public testing::TestWithParam<FormatCase> {};

// x, --png x and r with a palette file of a game's colours leave every file
// as the game's option leaves it, and say the same.
TEST_P(PaletteFormatTest, AFileOfAGamePaletteGivesTheBytesOfItsOption) {
  const FormatCase& c = GetParam();
  const std::vector<std::vector<std::string>> commands = {
      {"x", "SET"}, {"--png", "x", "SET"}, {"r", "SET", "1", "P.bmp"}, {"--sheet", "x", "SET"}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(testing::PrintToString(command));
    TempFolder withOption;
    TempFolder withFile;
    for (const TempFolder* folder : {&withOption, &withFile}) {
      WriteSpriteSet(*folder / "SET", {EveryIndexPicture(), SolidPicture(2, 9)});
      WriteFileBytes(*folder / "P.bmp", ReversedBmp(c.Holds));
    }
    WriteFileBytes(withFile / "GAME.PAL", c.Make(c.Holds));

    std::vector<std::string> optioned = command;
    optioned.insert(optioned.begin() + (command[0] == "x" || command[0] == "r" ? 0 : 1), OptionOf(c.Holds));
    std::vector<std::string> filed = command;
    filed.insert(filed.begin(), "--palette=" + c.Value);
    const GlimmetRun byOption = RunGlimmet(withOption.Path(), optioned);
    const GlimmetRun byFile = RunGlimmet(withFile.Path(), filed);
    ASSERT_EQ(byOption.Status, 0) << byOption.Stdout;
    EXPECT_EQ(byFile.Stdout, byOption.Stdout);
    EXPECT_EQ(byFile.Status, 0);
    FolderFiles files = ReadFolder(withFile.Path());
    files.erase("GAME.PAL");
    EXPECT_EQ(files, ReadFolder(withOption.Path()));
  }
}

std::vector<FormatCase> FormatCases() {
  std::vector<FormatCase> cases;
  for (const Game game : {Game::Xcom1, Game::Xcom2}) {
    const std::string g = game == Game::Xcom2 ? "Xcom2" : "Xcom1";
    const auto colours = [](Game holds) { return GameColours(holds); };
    cases.push_back({"Jasc" + g, game, [colours](Game h) { return Jasc(colours(h)); }, "GAME.PAL"});
    cases.push_back({"Gimp" + g, game, [colours](Game h) { return Gimp(colours(h)); }, "GAME.PAL"});
    cases.push_back({"Riff" + g, game, [colours](Game h) { return Riff(colours(h)); }, "GAME.PAL"});
    cases.push_back({"PhotoshopTable" + g, game, [colours](Game h) { return Act(colours(h)); }, "GAME.PAL"});
    cases.push_back({"EightBitValues" + g, game, [colours](Game h) { return RawColours(colours(h)); }, "game.pal"});
    cases.push_back({"SixBitValues" + g, game,
                     [](Game h) { return Bytes(SixBit(h).begin(), SixBit(h).end()); }, "GAME.PAL"});
    cases.push_back({"PalettesDat" + g, game, [](Game h) { return PalettesDat(h, 3); }, "GAME.PAL:3"});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, PaletteFormatTest, testing::ValuesIn(FormatCases()), CaseName());

// The colours of a JASC file in the file's order: the first three numbers
// of each line after the three of its header.
Palette JascColours(const Bytes& file) {
  std::istringstream text(std::string(file.begin(), file.end()));
  std::string line;
  for (int header = 0; header < 3; ++header) std::getline(text, line);
  Palette colours;
  std::size_t at = 0;
  while (at < colours.size() && std::getline(text, line)) {
    std::istringstream numbers(line);
    int red = -1;
    int green = -1;
    int blue = -1;
    if (!(numbers >> red >> green >> blue)) continue;
    colours[at++] = {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue)};
  }
  EXPECT_EQ(at, colours.size());
  return colours;
}

// The palette of a picture file x wrote with a palette file is that file's,
// and its pictures, put back with it as a sheet, leave the set as it was.
void ExpectPaletteGoesOutAndBack(const std::string& value, const Palette& colours) {
  const fs::path set = fs::path(GLIMMET_CORPUS_DIR) / "OXC_Factions/UNITS/TANK01";
  TempFolder folder;
  CopyToWrite(set.string() + ".PCK", folder / "SET.pck");
  CopyToWrite(set.string() + ".TAB", folder / "SET.tab");
  const FolderFiles before = ReadFolder(folder.Path());
  const std::string option = "--palette=" + value;
  ASSERT_EQ(RunGlimmet(folder.Path(), {option, "e", "SET", "3", "P.bmp"}).Status, 0);
  const Bytes picture = ReadFileBytes(folder / "P.bmp");
  EXPECT_EQ(Bytes(picture.begin() + 54, picture.begin() + 1078), PaletteEntries(colours, AllIndexes()));
  for (const bool png : {false, true}) {
    SCOPED_TRACE(png ? "PNG" : "BMP");
    std::vector<std::string> words = {option, "--sheet", "x", "SET"};
    if (png) words.insert(words.begin(), "--png");
    ASSERT_EQ(RunGlimmet(folder.Path(), words).Status, 0);
    words[words.size() - 2] = "r";
    const std::string sheet = png ? "SET-sheet.png" : "SET-sheet.bmp";
    EXPECT_EQ(RunGlimmet(folder.Path(), words).Stdout,
              BannerText + "Reading " + sheet + " ... Done.\r\n" + sheet + " matches SET.pck. Nothing changed.\r\n");
    FolderFiles after = ReadFolder(folder.Path());
    for (const std::string written : {"P.bmp", "SET-sheet.bmp", "SET-sheet.png"}) after.erase(written);
    EXPECT_EQ(after, before);
  }
}

TEST(PaletteRuns, TheModdersJascFilesGoOutAndBack) {
  const fs::path palettes = fs::path(GLIMMET_CORPUS_DIR) / "OXC_Factions/Resources/PALS";
  if (!fs::is_directory(palettes)) GTEST_SKIP() << "no palettes in the corpus at " << GLIMMET_CORPUS_DIR;
  for (const std::string& name : ListFiles(palettes.string())) {
    SCOPED_TRACE(name);
    ExpectPaletteGoesOutAndBack((palettes / name).string(), JascColours(ReadFileBytes((palettes / name).string())));
  }
}

TEST(PaletteRuns, APaletteOfTheGamesPalettesDatGoesOutAndBack) {
  const fs::path dat = fs::path(GLIMMET_CORPUS_DIR) / "XComFiles/GEODATA/PALETTES.DAT";
  if (!fs::is_regular_file(dat)) GTEST_SKIP() << "no PALETTES.DAT in the corpus at " << GLIMMET_CORPUS_DIR;
  const Bytes file = ReadFileBytes(dat.string());
  Palette fifth;
  for (std::size_t i = 0; i < 256; ++i) {
    const std::size_t at = 4 * 774 + 3 * i;
    fifth[i] = {static_cast<std::uint8_t>(4 * file[at]), static_cast<std::uint8_t>(4 * file[at + 1]),
                static_cast<std::uint8_t>(4 * file[at + 2])};
  }
  ExpectPaletteGoesOutAndBack(dat.string() + ":4", fifth);
}

struct RefusedCase {
  std::string Name;
  std::string Value;
  Bytes File;  // written as BAD.pal
  std::string Error;
  int Status;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.Name; }

class PaletteRefusalTest : public testing::TestWithParam<RefusedCase> {};

// Each command stops at the palette file: no call of the run touches the
// set, and nothing is written.
TEST_P(PaletteRefusalTest, EndsTheRunBeforeAnyFileOfTheSetIsOpened) {
  const RefusedCase& c = GetParam();
  const std::vector<std::vector<std::string>> commands = {
      {"v", "SET"}, {"x", "SET"}, {"e", "SET", "1"}, {"-2", "r", "SET", "1", "P.bmp"}, {"--sheet", "x", "SET"}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(testing::PrintToString(command));
    TempFolder folder;
    WriteSpriteSet(folder / "SET", {SolidPicture(2, 9)});
    WriteFileBytes(folder / "P.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 2, 9));
    if (!c.File.empty()) WriteFileBytes(folder / "BAD.pal", c.File);
    const FolderFiles before = ReadFolder(folder.Path());
    std::vector<std::string> words = command;
    words.insert(words.begin(), "--palette=" + c.Value);
    const GlimmetRun run = RunWithFault(folder.Path(), words, 0, 0);
    EXPECT_EQ(run.Stdout, BannerText + ErrorExit(c.Status, c.Error));
    EXPECT_EQ(run.Status, c.Status);
    for (const FileCall& call : LoggedCalls(run)) EXPECT_EQ(call.Name, "BAD.pal") << call.Operation;
    EXPECT_EQ(ReadFolder(folder.Path()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaletteRefusalTest,
    testing::Values(RefusedCase{"TwoHundredFiftyFiveColours", "BAD.pal", Jasc(GameColours(Game::Xcom1), 255),
                                "BAD.pal holds 255 colours: a palette needs 256.", 15},
                    RefusedCase{"TextThatIsNoPalette", "BAD.pal", TextBytes("Colours: red, green and blue.\n"),
                                "BAD.pal is no palette file.", 15},
                    RefusedCase{"PalettePastTheLast", "BAD.pal:5", PalettesDat(Game::Xcom1, 0),
                                "BAD.pal holds 5 palettes, :0 to :4; there is no :5.", 15},
                    RefusedCase{"SeveralPalettesAndNoneNamed", "BAD.pal", PalettesDat(Game::Xcom1, 0),
                                "BAD.pal holds 5 palettes: say which, from BAD.pal:0 to BAD.pal:4.", 15},
                    RefusedCase{"NoFile", "BAD.pal", {}, "File BAD.pal not found.", 1}),
    CaseName());

// --check and --rebuild-tab show and match no colours: a palette there is
// refused as an option in the wrong place, not silently left unread.
TEST(PaletteRuns, GoesWithTheCommandsOfColoursAlone) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", {SolidPicture(2, 9)});
  for (const std::string command : {"--check", "--rebuild-tab"}) {
    const GlimmetRun run = RunGlimmet(folder.Path(), {"--palette=GAME.PAL", command, "SET"});
    EXPECT_EQ(run.Stdout, BannerText + ErrorExit(2, "Unknown Option --palette with " + command) +
                              "--palette goes with v, x, e and r.\r\n");
    EXPECT_EQ(run.Status, 2);
  }
}

}  // namespace
