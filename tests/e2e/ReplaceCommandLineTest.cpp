/*
 * Runs the program's r command on a fresh three-picture set in a temporary folder and compares its
 * output, exit status and resulting PCK and TAB bytes with expected ones. Successful runs must
 * give back the same set or one with a fourth picture; the table of refusals must leave both files
 * byte for byte as they were. Each run has a folder of its own, so no test depends on another.
 */
#include <gtest/gtest.h>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"

namespace {

// How the front end carries r out: the progress text, the order of the
// refusals, and the files it leaves. The write-back itself is tested on its own.
const std::vector<Bytes> ThreePictures = {SolidPicture(1, 1), SolidPicture(1, 2), SolidPicture(1, 3)};

TEST(ReplaceCommand, PutsAnExportedPictureBackUnchanged) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SPRITES", ThreePictures);
  ASSERT_EQ(RunGlimmet(folder.Path(), {"e", "SPRITES", "2", "PIC"}).Status, 0);
  // The e run above was given "PIC" and this one "PIC.BMP"; both mean PIC.bmp, because the
  // extension given is replaced.
  const GlimmetRun run = RunGlimmet(folder.Path(), {"r", "SPRITES", "2", "PIC.BMP"});
  EXPECT_EQ(run.Stdout, BannerText + "Reading PIC.bmp ... Done.\r\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.pck"), set.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.tab"), set.Tab);
}

TEST(ReplaceCommand, NumberBeyondTheLastAppends) {
  TempFolder folder;
  WriteSpriteSet(folder / "SPRITES", ThreePictures);
  WriteFileBytes(folder / "PIC.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 1, 9));
  // $FF is hexadecimal for 255, far beyond the three pictures, yet the new one becomes picture 4
  // with no gap. The capital R and SPRITES.PCK must work as r and the file SPRITES.pck do.
  const GlimmetRun run = RunGlimmet(folder.Path(), {"R", "SPRITES.PCK", "$FF", "PIC"});
  EXPECT_EQ(run.Stdout, BannerText + "Reading PIC.bmp ... Done.\r\n");
  EXPECT_EQ(run.Status, 0);
  const SpriteSet four = MakeSpriteSet({SolidPicture(1, 1), SolidPicture(1, 2), SolidPicture(1, 3), SolidPicture(1, 9)});
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.pck"), four.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.tab"), four.Tab);
}

struct RefusalCase {
  const char* Name;
  std::vector<std::string> Arguments;
  // When true, an acceptable PIC.bmp is written first, so that only the number can cause the
  // refusal.
  bool WriteBmp;
  std::string Expected;  // after the banner
  int Status;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

class ReplaceRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(ReplaceRefusals, ComeAfterTheProgressTextAndChangeNothing) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SPRITES", ThreePictures);
  if (GetParam().WriteBmp) WriteFileBytes(folder / "PIC.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 1, 9));
  const GlimmetRun run = RunGlimmet(folder.Path(), GetParam().Arguments);
  EXPECT_EQ(run.Stdout, BannerText + GetParam().Expected);
  EXPECT_EQ(run.Status, GetParam().Status);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.pck"), set.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.tab"), set.Tab);
}

// The last case pairs 65536, which is 0 in 16 bits, with a missing file: the file's error must
// come first. With no number or file name, the BMP file takes the set's name.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceRefusals,
    testing::Values(
        RefusalCase{"MissingBmpFile", {"r", "SPRITES", "2", "MISSING"}, false,
                    "Reading MISSING.bmp ... " + ErrorExit(1, "File MISSING.bmp not found."), 1},
        RefusalCase{"DefaultBmpFileMissing", {"r", "SPRITES"}, false,
                    "Reading SPRITES.bmp ... " + ErrorExit(1, "File SPRITES.bmp not found."), 1},
        RefusalCase{"NumberZero", {"r", "SPRITES", "0", "PIC"}, true,
                    "Reading PIC.bmp ... " + ErrorExit(5, "Number 0 not found ") + PictureCountText("SPRITES", 3), 5},
        RefusalCase{"BmpFileErrorBeforeNumberZero", {"r", "SPRITES", "65536", "MISSING"}, false,
                    "Reading MISSING.bmp ... " + ErrorExit(1, "File MISSING.bmp not found."), 1}),
    CaseName());

}  // namespace
