#include <gtest/gtest.h>

#include "base/Failures.h"
#include "base/LittleEndian.h"
#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"

namespace {

TEST(MakeBmpHeader, FortyRows) {
  const BmpHeader header = MakeBmpHeader(32, 40);
  const BmpHeader expected = {'B', 'M', 0x36, 0x09, 0, 0, 0, 0, 0, 0, 0x36, 0x04, 0, 0, 40, 0, 0, 0,
                              32,  0,   0,    0,    40, 0, 0, 0, 1, 0, 8,    0,    0, 0, 0,  0, 0, 0};
  EXPECT_EQ(header, expected);
  EXPECT_EQ(ReadDword(header, BfSizeAt), 2358u);
}

TEST(MakeBmpPalette, ScalesBySixBitsTimesFour) {
  const BmpPalette colours = MakeBmpPalette(GameColours(Game::Xcom1));
  EXPECT_EQ(std::vector<std::uint8_t>(colours.begin(), colours.begin() + 4), (std::vector<std::uint8_t>{0xFC, 0xFC, 0xFC, 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(colours.begin() + 4 * 254, colours.begin() + 4 * 255),
            (std::vector<std::uint8_t>{0x0C, 0x04, 0x04, 0}));
  // Entry 16 of the first game is 3E 32 00: blue first.
  EXPECT_EQ(std::vector<std::uint8_t>(colours.begin() + 64, colours.begin() + 68), (std::vector<std::uint8_t>{0, 0xC8, 0xF8, 0}));
}

// An export writes every picture through one BmpFileBytes: a short picture
// after a tall one, and the other way round, is each the file the builder
// makes, with nothing of the picture before.
TEST(EncodeBmp, OneBufferForPicturesOfEveryHeight) {
  BmpFileBytes file = MakeBmpFileBytes(MakeBmpPalette(GameColours(Game::Xcom2)));
  for (int k = 0; k < 2 * MaxRows; ++k) {
    const int rows = k % 2 == 0 ? MaxRows - k / 2 : 1 + k / 2;
    Canvas canvas;
    canvas.Rows = static_cast<std::uint8_t>(rows);
    std::vector<Bytes> expected;
    for (int row = 0; row < rows; ++row) {
      Bytes line(32);
      for (int column = 0; column < 32; ++column)
        line[column] = static_cast<std::uint8_t>((k * 31 + row * 7 + column) % 255);
      std::copy(line.begin(), line.end(), canvas.Pixels.begin() + 32 * row);
      expected.push_back(line);
    }
    const std::span<const std::uint8_t> bytes = EncodeBmp(canvas, file);
    ASSERT_EQ(Bytes(bytes.begin(), bytes.end()), MakeBmp(GameColours(Game::Xcom2), expected)) << rows << " rows";
  }
}

struct HeaderCase {
  const char* Name;
  std::uint8_t b, m;
  std::uint32_t compression, width;
  std::uint16_t planes, bits;
  int error;  // 0: accepted
};

class CheckBmpHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(CheckBmpHeaderTest, TestsInOrder) {
  const HeaderCase& c = GetParam();
  BmpHeader header = MakeBmpHeader(32, 3);
  header[0] = c.b;
  header[1] = c.m;
  PutDword(header, BiCompressionAt, c.compression);
  PutDword(header, BiWidthAt, c.width);
  PutWord(header, BiPlanesAt, c.planes);
  PutWord(header, BiBitCountAt, c.bits);
  if (c.error == 0) {
    EXPECT_NO_THROW(CheckBmpHeader(header, "PIC.bmp", PictureRule("PIC.bmp", PictureFormat::Bmp)));
    return;
  }
  try {
    CheckBmpHeader(header, "PIC.bmp", PictureRule("PIC.bmp", PictureFormat::Bmp));
    FAIL() << "accepted";
  } catch (const NumberedError& error) {
    EXPECT_EQ(static_cast<int>(error.Number), c.error);
    EXPECT_EQ(error.Text, "PIC.bmp");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckBmpHeaderTest,
                         ::testing::Values(HeaderCase{"Accepted", 'B', 'M', 0, 32, 1, 8, 0},
                                           HeaderCase{"LowerCaseSignature", 'b', 'm', 0, 32, 1, 8, 6},
                                           HeaderCase{"CompressionBeforeWidth", 'B', 'M', 1, 64, 1, 8, 7},
                                           HeaderCase{"WidthBeforeBits", 'B', 'M', 0, 64, 1, 24, 8},
                                           HeaderCase{"NegativeWidth", 'B', 'M', 0, 0xFFFFFFE0u, 1, 8, 8},
                                           HeaderCase{"TwoPlanes", 'B', 'M', 0, 32, 2, 8, 7},
                                           HeaderCase{"FourBits", 'B', 'M', 0, 32, 1, 4, 7},
                                           HeaderCase{"CompressionHighBits", 'B', 'M', 0x10000, 32, 1, 8, 7}),
                         CaseName{});

TEST(FlipRows, ReversesTheRowsInPlace) {
  for (const std::uint32_t width : {32u, 4u, 256u})
    for (const std::uint32_t rows : {1u, 2u, 5u, 62u}) {
      Image image = BlankImage(width, rows, 0);
      for (std::size_t p = 0; p < image.Pixels.size(); ++p) image.Pixels[p] = static_cast<std::uint8_t>(p / width);
      FlipRows(image);
      for (std::uint32_t row = 0; row < rows; ++row)
        for (std::uint32_t column = 0; column < width; ++column)
          ASSERT_EQ(image.Pixels[width * row + column], rows - 1 - row) << width << " x " << rows << ", row " << row;
    }
}

}  // namespace
