// Long parameters and names are used whole: a name the system cannot take
// fails at its open or create, and a long path never turns into another name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"

namespace {

const std::vector<Bytes> TwoPictures = {SolidPicture(1, 1), SolidPicture(2, 2)};
// 255 characters: the longest name a folder holds.
const std::string LongName(255, 'N');

struct LongNameCase {
  const char* Name;
  // What stands in the folder besides the set SPRITES.pck, SPRITES.tab.
  std::vector<std::pair<std::string, Bytes>> Files;
  std::vector<std::string> Arguments;
  std::string Expected;  // after the banner
  int Status;
};
void PrintTo(const LongNameCase& c, std::ostream* os) { *os << c.Name; }

class LongNames : public testing::TestWithParam<LongNameCase> {};

// Every file stays as it was and no file is added.
TEST_P(LongNames, FailAtTheirOpenOrCreateAndChangeNothing) {
  const LongNameCase& c = GetParam();
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SPRITES", TwoPictures);
  for (const auto& [name, bytes] : c.Files) WriteFileBytes(folder / name, bytes);

  const GlimmetRun run = RunGlimmet(folder.Path(), c.Arguments);
  EXPECT_EQ(run.Stdout, BannerText + c.Expected);
  EXPECT_EQ(run.Status, c.Status);

  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.pck"), set.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.tab"), set.Tab);
  std::vector<std::string> expectedFiles = {"SPRITES.pck", "SPRITES.tab"};
  for (const auto& [name, bytes] : c.Files) {
    expectedFiles.push_back(name);
    EXPECT_EQ(ReadFileBytes(folder / name), bytes) << name.size() << " characters";
  }
  std::sort(expectedFiles.begin(), expectedFiles.end());
  EXPECT_EQ(ListFiles(folder.Path()), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LongNames,
    testing::Values(
        // A PCK file named with 255 characters and no extension: its PCK, TAB
        // and BMP names each have 259, so e does not take it for all three
        // and overwrite it with the picture.
        LongNameCase{"PckNameTooLong", {{LongName, MakeSpriteSet(TwoPictures).Pck}}, {"e", LongName, "1"},
                     "Runtime error 036 at open " + LongName + ".pck.\r\n", 36},
        LongNameCase{"BmpNameTooLongToCreate", {}, {"e", "SPRITES", "2", LongName},
                     "Writing " + LongName + ".bmp ... Runtime error 036 at create " + LongName + ".bmp.\r\n", 36},
        LongNameCase{"BmpNameTooLongToRead", {{LongName, SolidPictureBmp(GameColours(Game::Xcom1), 1, 9)}}, {"r", "SPRITES", "1", LongName},
                     "Reading " + LongName + ".bmp ... Runtime error 036 at open " + LongName + ".bmp.\r\n", 36},
        LongNameCase{"LongParameterInTheMessage", {}, {"e", "SPRITES", std::string(300, '7') + "x"},
                     ErrorExit(4, std::string(300, '7') + "x isn`t a Number "), 4}),
    CaseName());

// x of a set in a folder 249 characters deep: each picture gets its own file
// beside the PCK file, named in full.
TEST(LongNames, ExtractAllInADeepFolderWritesEveryPictureApart) {
  TempFolder folder;
  const std::string deep = std::string(62, 'a') + "/" + std::string(62, 'b') + "/" + std::string(62, 'c') + "/" +
                           std::string(60, 'd');
  ASSERT_EQ(deep.size(), 249u);
  std::filesystem::create_directories(folder / deep);
  WriteSpriteSet(folder / (deep + "/SPRITES"), TwoPictures, {".PCK", ".TAB"});

  const GlimmetRun run = RunGlimmet(folder.Path(), {"x", deep + "/SPRITES.PCK"});
  EXPECT_EQ(run.Stdout, BannerText + "Writing " + deep + "/SPRIT001.bmp ... Done.\r\n" + "Writing " + deep +
                            "/SPRIT002.bmp ... Done.\r\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / (deep + "/SPRIT001.bmp")), SolidPictureBmp(GameColours(Game::Xcom1), 1, 1));
  EXPECT_EQ(ReadFileBytes(folder / (deep + "/SPRIT002.bmp")), SolidPictureBmp(GameColours(Game::Xcom1), 2, 2));
  EXPECT_EQ(ListFiles(folder.Path()), (std::vector<std::string>{deep + "/SPRIT001.bmp", deep + "/SPRIT002.bmp",
                                                                 deep + "/SPRITES.PCK", deep + "/SPRITES.TAB"}));
}

}  // namespace
