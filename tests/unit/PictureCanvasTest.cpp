// Pictures as the export writes them: a code decoded to the rows it covers,
// then the BMP file of that canvas.
#include <gtest/gtest.h>

#include "archive/PictureCanvas.h"
#include "base/Failures.h"
#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/EndlessSource.h"

namespace {

Bytes Row(std::initializer_list<std::uint8_t> start) {
  Bytes row(start);
  row.resize(32, TransparentIndex);
  return row;
}

// The whole file as the export must write it, built by hand.
Bytes BmpBytes(const Palette& palette, const std::vector<Bytes>& rowsBottomFirst) {
  return MakeBmp(palette, std::vector<Bytes>(rowsBottomFirst.rbegin(), rowsBottomFirst.rend()));
}

Bytes Exported(const Bytes& code, const Palette& palette = GameColours(Game::Xcom1)) {
  return EncodeBmp(PictureCanvas(code, 1), MakeBmpPalette(palette));
}

TEST(EncodeBmp, WritesHeaderPaletteAndRowsBottomFirst) {
  EXPECT_EQ(Exported({0, 5, 255}), BmpBytes(GameColours(Game::Xcom1), {Row({5})}));
  const Bytes two = Exported({0, 1, 254, 31, 2, 255, 255, 9}, GameColours(Game::Xcom2));
  EXPECT_EQ(two, BmpBytes(GameColours(Game::Xcom2), {Row({2}), Row({1})}));
  EXPECT_EQ(two.size(), 1078u + 64);
  // The header bytes written, checked by hand once: bfSize 1142, bfOffBits 1078, biHeight 2.
  EXPECT_EQ(Bytes(two.begin(), two.begin() + 26),
            (Bytes{'B', 'M', 0x76, 0x04, 0, 0, 0, 0, 0, 0, 0x36, 0x04, 0, 0, 40, 0, 0, 0, 32, 0, 0, 0, 2, 0, 0, 0}));
}

struct RowsCase {
  const char* Name;
  Bytes Code;
  std::vector<Bytes> RowsBottomFirst;
};

class PictureCanvasTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(PictureCanvasTest, RowsFollowTheWalk) {
  EXPECT_EQ(Exported(GetParam().Code), BmpBytes(GameColours(Game::Xcom1), GetParam().RowsBottomFirst));
}

std::vector<Bytes> Blank(std::size_t rows) { return std::vector<Bytes>(rows, Row({})); }

std::vector<Bytes> WithBottom(std::size_t rows, Bytes bottom) {
  std::vector<Bytes> all = Blank(rows);
  all[0] = std::move(bottom);
  return all;
}

Bytes LastPixelOnly() {
  Bytes bottom = Row({});
  bottom[31] = 4;
  return bottom;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureCanvasTest,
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
                      RowsCase{"SkipsPastTheCanvas", {254, 255, 255}, Blank(62)},
                      // Only the transparency after the last place is cut.
                      RowsCase{"PixelInTheLastPlace", {61, 254, 31, 4, 254, 200, 255}, WithBottom(62, LastPixelOnly())}),
    CaseName{});

TEST(PictureCanvas, PixelBeyondTheLastRowIsDamaged) {
  try {
    PictureCanvas(Bytes{62, 9, 255}, 2);
    FAIL() << "no error";
  } catch (const NumberedError& error) {
    EXPECT_EQ(error.Number, ErrorNumber::PictureDamaged);
    EXPECT_EQ(error.Text, "2");
  }
}

// A code of a terabyte of zero bytes: zero leading rows, then pixels of index
// 0, the first beyond the last row ends the walk in its first piece.
TEST(PictureCanvas, EndlessCodeIsDamagedAfterItsFirstPiece) {
  EndlessSource zeros(0);
  try {
    PictureCanvas(StoredCode{zeros, 0, std::uint64_t{1} << 40}, 1);
    FAIL() << "no error";
  } catch (const NumberedError& error) {
    EXPECT_EQ(error.Number, ErrorNumber::PictureDamaged);
  }
  EXPECT_EQ(zeros.BytesRead, WalkPieceSize);
}

}  // namespace
