#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "base/Failures.h"
#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"

namespace {

const std::string FileName = "PIC.bmp";

Canvas Decode(const Bytes& file, const Palette& palette) {
  MemorySource source(file, FileName);
  PaletteCheck check(palette, palette);
  return ReadPicture(source, FileName, PictureFormat::Bmp, check);
}

// Rows of file indexes below entries, every row different, top row first.
Bytes Picture(int rows, int entries) {
  Bytes pixels(static_cast<std::size_t>(32 * rows));
  for (std::size_t p = 0; p < pixels.size(); ++p) pixels[p] = static_cast<std::uint8_t>((p * 13 + p / 32) % entries);
  return pixels;
}

// Game indexes whose colours stand nowhere else in the first game's palette.
const std::vector<int> SixteenColours = {250, 249, 248, 247, 246, 245, 244, 243,
                                         242, 241, 240, 239, 238, 237, 254, 7};

struct LayoutCase {
  const char* Name;
  int rows;
  std::vector<int> gameIndexes;  // file index f holds the colour of gameIndexes[f]
  BmpShape shape;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }

class DecodeLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DecodeLayoutTest, ReadsEveryPixelAsItsGameIndex) {
  const LayoutCase& c = GetParam();
  const Bytes picture = Picture(c.rows, static_cast<int>(c.gameIndexes.size()));
  const Canvas canvas = Decode(BuildBmp(PaletteEntries(GameColours(Game::Xcom1), c.gameIndexes), picture, c.shape), GameColours(Game::Xcom1));

  ASSERT_EQ(canvas.Rows, c.rows);
  for (std::size_t p = 0; p < CanvasPixels; ++p) {
    int expected = 0;  // positions after the picture hold 0
    if (p < picture.size()) expected = c.gameIndexes[picture[p]] == 255 ? 254 : c.gameIndexes[picture[p]];
    ASSERT_EQ(int{canvas.Pixels[p]}, expected) << "position " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeLayoutTest,
    ::testing::Values(
        // As the export writes it; the pixel 255 becomes transparent.
        LayoutCase{"Exported", 40, AllIndexes(), {}},
        LayoutCase{"OneRow", 1, AllIndexes(), {}},
        LayoutCase{"MostRows", 62, AllIndexes(), {}},
        LayoutCase{"LongInfoHeader", 5, AllIndexes(), {.InfoSize = 108}},
        LayoutCase{"PixelsAfterAGap", 5, AllIndexes(), {.InfoSize = 124, .Gap = 84}},
        LayoutCase{"ShortPalette", 7, SixteenColours, {.ColoursUsed = 16}},
        // bfOffBits inside the palette: the pixels follow the palette.
        LayoutCase{"OffBitsTooSmall", 7, SixteenColours, {.ColoursUsed = 16, .OffBits = 60}},
        LayoutCase{"ShortPaletteLongHeaderGap", 3, SixteenColours, {.InfoSize = 124, .ColoursUsed = 16, .Gap = 2}},
        LayoutCase{"TopDown", 9, SixteenColours, {.ColoursUsed = 16, .TopDown = true}},
        LayoutCase{"TopDownMostRows", 62, AllIndexes(), {.TopDown = true}}),
    CaseName{});

// A palette shorter than the indexes that the pixels use: those pixels match
// no colour.
TEST(DecodeBmp, IndexesBeyondAShortPaletteBecomeZero) {
  Bytes picture(32, 3);
  picture[0] = 1;
  const Canvas canvas = Decode(BuildBmp(PaletteEntries(GameColours(Game::Xcom1), {100, 101}), picture, {.ColoursUsed = 2}), GameColours(Game::Xcom1));
  EXPECT_EQ(canvas.Pixels[0], 101);
  EXPECT_EQ(canvas.Pixels[1], 0);
  EXPECT_EQ(canvas.Pixels[31], 0);
}

TEST(DecodeBmp, MatchesAgainstTheGivenPalette) {
  // Black at file index 20 becomes the second game's highest black below 255.
  Bytes palette = PaletteEntries(GameColours(Game::Xcom2), AllIndexes());
  for (std::size_t i = 0; i < 4; ++i) palette[4 * 20 + i] = 0;
  EXPECT_EQ(Decode(BuildBmp(palette, Bytes(32, 20)), GameColours(Game::Xcom2)).Pixels[0], 159);
}

// What a bad file ends with: a numbered error, or the failed file operation.
struct Refusal {
  int number = 0;     // numbered error, or 0
  int fileCode = 0;   // code of the failed operation, or 0
};

struct BadCase {
  const char* Name;
  std::function<void(Bytes&)> spoil;
  Refusal refusal;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.Name; }

class DecodeRefusalTest : public ::testing::TestWithParam<BadCase> {};

Bytes GoodFile() { return BuildBmp(PaletteEntries(GameColours(Game::Xcom1), AllIndexes()), Picture(40, 254)); }

void Set(Bytes& bytes, std::size_t at, std::uint32_t value, int size = 4) { PutLittle(bytes, at, value, size); }

TEST_P(DecodeRefusalTest, EndsWithItsError) {
  const BadCase& c = GetParam();
  Bytes bytes = GoodFile();
  c.spoil(bytes);
  try {
    Decode(bytes, GameColours(Game::Xcom1));
    FAIL() << "accepted";
  } catch (const NumberedError& error) {
    EXPECT_EQ(static_cast<int>(error.Number), c.refusal.number);
    if (error.Number == ErrorNumber::NoBmpFile) {
      EXPECT_EQ(error.Text, FileName);
    }
  } catch (const FileError& error) {
    EXPECT_EQ(c.refusal.number, 0);
    EXPECT_EQ(error.Code, c.refusal.fileCode);
    EXPECT_EQ(error.Operation, "read");
    EXPECT_EQ(error.Name, FileName);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeRefusalTest,
    ::testing::Values(
        BadCase{"LowerCaseSignature", [](Bytes& b) { b[0] = 'b', b[1] = 'm'; }, {6}},
        // Compression is tested before width, width before bits.
        BadCase{"CompressedAndWide", [](Bytes& b) { Set(b, 30, 1), Set(b, 18, 64); }, {7}},
        BadCase{"WideWith24Bits", [](Bytes& b) { Set(b, 18, 64), Set(b, 28, 24, 2); }, {8}},
        BadCase{"TwoPlanes", [](Bytes& b) { Set(b, 26, 2, 2); }, {7}},
        // The height is tested after the header's own checks.
        BadCase{"WideAndNoRows", [](Bytes& b) { Set(b, 18, 31), Set(b, 22, 0); }, {8}},
        BadCase{"NoRows", [](Bytes& b) { Set(b, 22, 0); }, {9}},
        BadCase{"SixtyThreeRows", [](Bytes& b) { Set(b, 22, 63); }, {9}},
        BadCase{"SixtyThreeRowsTopDown", [](Bytes& b) { Set(b, 22, static_cast<std::uint32_t>(-63)); }, {9}},
        // Its low 8 bits would read as 5 rows.
        BadCase{"HeightOf261", [](Bytes& b) { Set(b, 22, 261); }, {9}},
        BadCase{"MostNegativeHeight", [](Bytes& b) { Set(b, 22, 0x80000000u); }, {9}},
        BadCase{"HeaderCut", [](Bytes& b) { b.resize(53); }, {0, ShortReadCode}},
        BadCase{"PaletteCut", [](Bytes& b) { b.resize(54 + 1023); }, {0, ShortReadCode}},
        // 40 rows want 1280 bytes of pixels.
        BadCase{"PixelsCut", [](Bytes& b) { b.resize(1078 + 1000); }, {0, ShortReadCode}},
        BadCase{"MoreRowsThanStored", [](Bytes& b) { Set(b, 22, 41); }, {0, ShortReadCode}},
        // 14 + biSize wraps to 0 at 32 bits.
        BadCase{"HugeInfoSize", [](Bytes& b) { Set(b, 14, 0xFFFFFFF2u); }, {0, ShortReadCode}},
        BadCase{"HugeOffBits", [](Bytes& b) { Set(b, 10, 0xFFFFFFFFu); }, {0, ShortReadCode}},
        BadCase{"PaletteOfHugeCountPastTheEnd", [](Bytes& b) { Set(b, 14, 2000), Set(b, 46, 0xFFFFFFFFu); },
                {0, ShortReadCode}}),
    CaseName{});

}  // namespace
