// A replacement that cannot be done ends with its error and changes nothing:
// a BMP file that is not acceptable, or a picture whose range is damaged.
#include <gtest/gtest.h>

#include <functional>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"

namespace {

void Put(Bytes& bytes, std::size_t at, std::uint32_t value, int size = 4) { PutLittle(bytes, at, value, size); }

struct RefusalCase {
  std::string Name;
  std::function<void(Bytes&)> SpoilBmp;
  Bytes Tab;                             // empty: the TAB file of the pictures
  std::string Number;
  std::string Ending;                    // what follows "Reading PIC.bmp ... "
  int Status;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

const std::vector<Bytes> Pictures = {SolidPicture(1, 1), SolidPicture(3, 2), SolidPicture(1, 3)};

const auto Unchanged = [](Bytes&) {};

class ReplaceRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReplaceRefusalTest, EndsWithItsErrorAndChangesNothing) {
  const RefusalCase& c = GetParam();
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", Pictures);
  const Bytes tab = c.Tab.empty() ? set.Tab : c.Tab;
  WriteFileBytes(folder / "SET.tab", tab);
  Bytes bmp = SolidPictureBmp(GameColours(Game::Xcom1), 4, 9);
  c.SpoilBmp(bmp);
  WriteFileBytes(folder / "PIC.bmp", bmp);

  const GlimmetRun run = RunGlimmet(folder.Path(), {"r", "SET", c.Number, "PIC.bmp"});
  EXPECT_EQ(run.Stdout, BannerText + "Reading PIC.bmp ... " + c.Ending);
  EXPECT_EQ(run.Status, c.Status);
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), set.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), tab);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceRefusalTest,
    ::testing::Values(
        RefusalCase{"NotABmpFile", [](Bytes& b) { b[1] = 'm'; }, {}, "2", ErrorExit(6, "No BMP-File PIC.bmp"), 6},
        RefusalCase{"Compressed", [](Bytes& b) { Put(b, 30, 1); }, {}, "2",
                    ErrorExit(7, "BMP-Type not supported"), 7},
        RefusalCase{"FourBitsPerPixel", [](Bytes& b) { Put(b, 28, 4, 2); }, {}, "2",
                    ErrorExit(7, "BMP-Type not supported"), 7},
        RefusalCase{"Wide", [](Bytes& b) { Put(b, 18, 64); }, {}, "2", ErrorExit(8, "BMP-Width should be 32 pixels"),
                    8},
        RefusalCase{"NoRows", [](Bytes& b) { Put(b, 22, 0); }, {}, "2",
                    ErrorExit(9, "BMP-Height should be 1 to 62 pixels"), 9},
        RefusalCase{"TooManyRowsTopDown", [](Bytes& b) { Put(b, 22, static_cast<std::uint32_t>(-63)); }, {}, "2",
                    ErrorExit(9, "BMP-Height should be 1 to 62 pixels"), 9},
        RefusalCase{"Truncated", [](Bytes& b) { b.resize(b.size() - 1); }, {}, "2",
                    "Runtime error 100 at read PIC.bmp.\r\n", 100},
        RefusalCase{"HeightBeyondThePixels", [](Bytes& b) { Put(b, 22, 5); }, {}, "2",
                    "Runtime error 100 at read PIC.bmp.\r\n", 100},
        RefusalCase{"HugeInfoHeader", [](Bytes& b) { Put(b, 14, 0xFFFFFFF2u); }, {}, "2",
                    "Runtime error 100 at read PIC.bmp.\r\n", 100},
        // Picture 2 starts at 34 and would end at 30.
        RefusalCase{"RangeRunsBackwards", Unchanged, {0, 0, 34, 0, 30, 0}, "2",
                    ErrorExit(10, "Picture 2 is damaged") + CheckTabHintText("SET"), 10},
        // The first of the pictures that would move is named.
        RefusalCase{"RangePastTheEnd", Unchanged, {0, 0, 34, 0, 200, 0}, "1",
                    ErrorExit(10, "Picture 2 is damaged") + CheckTabHintText("SET"), 10}),
    CaseName());

// r S.PCK number P.bmp on this pair ends with numbered error number (and
// its hint) and changes neither file.
void ExpectRefusal(const Bytes& pck, const Bytes& tab, const std::string& number, int error,
                   const std::string& message, const std::string& hint = "") {
  TempFolder folder;
  WriteFileBytes(folder / "S.PCK", pck);
  WriteFileBytes(folder / "S.TAB", tab);
  WriteFileBytes(folder / "P.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 1, 9));
  const GlimmetRun run = RunGlimmet(folder.Path(), {"r", "S.PCK", number, "P.bmp"});
  EXPECT_EQ(run.Stdout, BannerText + "Reading P.bmp ... " + ErrorExit(error, message) + hint);
  EXPECT_EQ(run.Status, error);
  EXPECT_EQ(ReadFileBytes(folder / "S.PCK"), pck);
  EXPECT_EQ(ReadFileBytes(folder / "S.TAB"), tab);
}

// A 2-byte TAB file cannot hold the start of a picture appended to a PCK
// file of 65,536 bytes.
TEST(ReplaceRefusal, OffsetTooBigForTwoByteEntries) {
  ExpectRefusal(Bytes(65536, 7), {0, 0, 100, 0}, "3", 11, "PCK-File too big for TAB-File");
}

// Offsets that wrap at 65,536 put picture 2 after picture 4: the splice at
// picture 4 would move picture 2's bytes under its unchanged offset.
TEST(ReplaceRefusal, LowerPictureLyingAfterTheOneReplaced) {
  ExpectRefusal({0, 1, 255, 255, 0, 2, 255, 255, 0, 5, 255, 255, 0, 7, 255, 255}, TabFile({0, 8, 12, 2, 4}, 2), "4",
                10, "Picture 2 is damaged", CheckTabHintText("S"));
}

}  // namespace
