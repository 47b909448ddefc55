/*
 * Exports single pictures from sprite sets written into a temporary folder and compares the whole
 * BMP file with bytes put together by hand. A test writes a set, loads its index, exports one
 * picture by its number, counted from 1, and reads the file back. In a picture's code the first
 * byte counts blank rows at the top; after it, 254 and a count skip that many places, 255 ends the
 * picture, and the other values used here are pixels, laid out 32 to a row. The failure tests also
 * check that no output file is left behind.
 */
#include <gtest/gtest.h>

#include <functional>

#include "archive/PictureCode.h"
#include "archive/PictureIndex.h"
#include "bitmap/ExportPicture.h"
#include "platform/Failures.h"
#include "support/BmpBytes.h"
#include "support/SpriteSets.h"

namespace {

// A set of one picture per code, with a 2-byte TAB file.
PictureIndex WriteSet(const TempFolder& folder, const std::vector<Bytes>& codes) {
  // The set must be written before its index is loaded, and the nested call ensures it: the size
  // of the PCK file just written is an argument of the load.
  return LoadIndex(folder / "SET", WriteSpriteSet(folder / "SET", codes).Pck.size());
}

// The given pixels stand at the left, and the rest of the 32 places are transparent.
Bytes Row(std::initializer_list<std::uint8_t> start) {
  Bytes row(start);
  row.resize(32, TransparentIndex);
  return row;
}

// The whole file as the export must write it, built by hand.
Bytes BmpBytes(const GamePalette& palette, const std::vector<Bytes>& rowsBottomFirst) {
  // MakeBmp takes its rows from the top down, so the list, which is in file order, is turned round
  // first.
  return MakeBmp(palette, std::vector<Bytes>(rowsBottomFirst.rbegin(), rowsBottomFirst.rend()));
}

TEST(ExportPicture, WritesHeaderPaletteAndRowsBottomFirst) {
  TempFolder folder;
  // In the second code pixel 1 takes place 0 and the skip of 31 leads to place 32, so pixel 2
  // starts the second row. The bytes after the first 255 must be ignored.
  const PictureIndex index = WriteSet(folder, {{0, 5, 255}, {0, 1, 254, 31, 2, 255, 255, 9}});
  ExportPicture(folder / "SET", index, Xcom1Palette, 1, folder / "ONE.bmp");
  ExportPicture(folder / "SET", index, Xcom2Palette, 2, folder / "TWO.bmp");
  EXPECT_EQ(ReadFileBytes(folder / "ONE.bmp"), BmpBytes(Xcom1Palette, {Row({5})}));
  EXPECT_EQ(ReadFileBytes(folder / "TWO.bmp"), BmpBytes(Xcom2Palette, {Row({2}), Row({1})}));
  const Bytes two = ReadFileBytes(folder / "TWO.bmp");
  EXPECT_EQ(two.size(), 1078u + 64);
  // The header bytes written, checked by hand once: bfSize 1142, bfOffBits 1078, biHeight 2.
  EXPECT_EQ(Bytes(two.begin(), two.begin() + 26),
            (Bytes{'B', 'M', 0x76, 0x04, 0, 0, 0, 0, 0, 0, 0x36, 0x04, 0, 0, 40, 0, 0, 0, 32, 0, 0, 0, 2, 0, 0, 0}));
}

// The name becomes the end of the test's name, so it must be unique and hold only characters that
// GoogleTest accepts there.
struct RowsCase {
  const char* name;
  Bytes code;
  std::vector<Bytes> rowsBottomFirst;
};

class ExportRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(ExportRowsTest, RowsFollowTheWalk) {
  TempFolder folder;
  const PictureIndex index = WriteSet(folder, {GetParam().code});
  ExportPicture(folder / "SET", index, Xcom1Palette, 1, folder / "OUT.bmp");
  EXPECT_EQ(ReadFileBytes(folder / "OUT.bmp"), BmpBytes(Xcom1Palette, GetParam().rowsBottomFirst));
}

std::vector<Bytes> Blank(std::size_t rows) { return std::vector<Bytes>(rows, Row({})); }

// Element 0 is the bottom row because the list is in file order; rows must be at least 1.
std::vector<Bytes> WithBottom(std::size_t rows, Bytes bottom) {
  std::vector<Bytes> all = Blank(rows);
  all[0] = std::move(bottom);
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportRowsTest,
    ::testing::Values(RowsCase{"LeadingRowsOnly", {2, 255}, Blank(2)},
                      RowsCase{"CoversNothing", {0, 255}, Blank(1)},
                      RowsCase{"EmptyAfterRowCount", {0}, Blank(1)},
                      RowsCase{"OnePixel", {0, 7, 255}, {Row({7})}},
                      // The last pixel is the first of row 40: 41 rows.
                      RowsCase{"PixelStartsARow", {40, 3, 255}, WithBottom(41, Row({3}))},
                      RowsCase{"TrailingSkipCounts", {0, 254, 64, 255}, Blank(2)},
                      RowsCase{"NoEndMarker", {1, 8}, {Row({8}), Row({})}},
                      // Blank forms found in real sets: the walk runs past 62 rows with no pixel.
                      RowsCase{"SingleByte255", {255}, Blank(62)},
                      RowsCase{"Two255", {255, 255}, Blank(62)},
                      RowsCase{"SkipsPastTheCanvas", {254, 255, 255}, Blank(62)}),
    [](const auto& testCase) { return testCase.param.name; });

// 61 rows and 31 places lead to 61 * 32 + 31 = 1983, the last place of 62 rows. The skip of 200
// after the pixel runs past the end, but as it sets no pixel the picture is cut at 62 rows instead
// of being refused.
TEST(ExportPicture, PixelInTheLastPlaceKeepsTheTransparencyAfterItCut) {
  TempFolder folder;
  const PictureIndex index = WriteSet(folder, {{61, 254, 31, 4, 254, 200, 255}});
  ExportPicture(folder / "SET", index, Xcom1Palette, 1, folder / "OUT.bmp");
  Bytes bottom = Row({});
  bottom[31] = 4;
  EXPECT_EQ(ReadFileBytes(folder / "OUT.bmp"), BmpBytes(Xcom1Palette, WithBottom(62, bottom)));
}

// FAIL returns from the function it stands in, so this helper must return void. An exception of
// another type is not caught here and fails the test through GoogleTest.
void ExpectNumberedError(const std::function<void()>& run, int number, const std::string& text) {
  try {
    run();
    FAIL() << "no error";
  } catch (const NumberedError& error) {
    EXPECT_EQ(error.Number, number);
    EXPECT_EQ(error.Text, text);
  }
}

// 62 blank rows put the pixel at place 62 * 32 = 1984, one past the last. The error's text is the
// number of the picture asked for.
TEST(ExportPicture, PixelBeyondTheLastRowIsDamagedAndWritesNothing) {
  TempFolder folder;
  const PictureIndex index = WriteSet(folder, {{0, 1, 255}, {62, 9, 255}});
  ExpectNumberedError([&] { ExportPicture(folder / "SET", index, Xcom1Palette, 2, folder / "OUT.bmp"); }, 10, "2");
  EXPECT_FALSE(PathExists(folder / "OUT.bmp"));
}

TEST(ExportPicture, NumbersOutsideTheSetAreNotFound) {
  TempFolder folder;
  const PictureIndex index = WriteSet(folder, {{0, 1, 255}, {0, 2, 255}});
  ExpectNumberedError([&] { ExportPicture(folder / "SET", index, Xcom1Palette, 3, folder / "OUT.bmp"); }, 5, "3");
  ExpectNumberedError([&] { ExportPicture(folder / "SET", index, Xcom1Palette, 0, folder / "OUT.bmp"); }, 5, "0");
  EXPECT_FALSE(PathExists(folder / "OUT.bmp"));
}

TEST(ExportPicture, FailedReadCreatesNoFile) {
  TempFolder folder;
  PictureIndex index = WriteSet(folder, {{0, 1, 255}});
  // Offset 2 bounds the read of picture 1. At 500 it lies far beyond the few bytes of the PCK
  // file, so the read fails.
  index.Offsets[2] = 500;
  EXPECT_THROW(ExportPicture(folder / "SET", index, Xcom1Palette, 1, folder / "OUT.bmp"), FileError);
  EXPECT_FALSE(PathExists(folder / "OUT.bmp"));
}

TEST(ExportPicture, ExistingLongerFileIsCut) {
  TempFolder folder;
  const PictureIndex index = WriteSet(folder, {{0, 1, 255}});
  // The export is 1078 + 32 = 1110 bytes long, so without a cut 3890 of the old bytes would follow
  // it.
  WriteFileBytes(folder / "OUT.bmp", Bytes(5000, 0xAA));
  ExportPicture(folder / "SET", index, Xcom1Palette, 1, folder / "OUT.bmp");
  EXPECT_EQ(ReadFileBytes(folder / "OUT.bmp"), BmpBytes(Xcom1Palette, {Row({1})}));
}

}  // namespace
