/*
 * Checks how 8-bit BMP files are written and read: header and palette bytes, pictures and images
 * of many sizes, and the error number each bad header or size is refused with. Expected bytes come
 * from literals, from the MakeBmp builder, or from decoding what was just encoded. The refusal
 * tests start from a good header or file and overwrite single fields, so an error can come from
 * the changed values alone. SheetLikeRule is the one object the tests share, and it is constant.
 */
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
  // The file size 0x0936 is 54 bytes of headers, 1024 of palette and 32 x 40 = 1280 of pixels,
  // 2358 in all. The pixels start at 0x0436 = 1078. Low bytes come first.
  const BmpHeader expected = {'B', 'M', 0x36, 0x09, 0, 0, 0, 0, 0, 0, 0x36, 0x04, 0, 0, 40, 0, 0, 0,
                              32,  0,   0,    0,    40, 0, 0, 0, 1, 0, 8,    0,    0, 0, 0,  0, 0, 0};
  EXPECT_EQ(header, expected);
  EXPECT_EQ(ReadDword(header, BfSizeAt), 2358u);
}

TEST(MakeBmpPalette, ScalesBySixBitsTimesFour) {
  const BmpPalette colours = MakeBmpPalette(GameColours(Game::Xcom1));
  // The largest six-bit value, 63, becomes 63 * 4 = 0xFC, not 0xFF. The fourth byte of an entry
  // stays 0.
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
    // Even turns count down from MaxRows and odd turns count up from 1: MaxRows, 1, MaxRows - 1, 2
    // and so on. Over 2 * MaxRows turns each height comes twice, and the length both drops and
    // rises sharply between neighbours.
    const int rows = k % 2 == 0 ? MaxRows - k / 2 : 1 + k / 2;
    Canvas canvas;
    canvas.Rows = static_cast<std::uint8_t>(rows);
    std::vector<Bytes> expected;
    for (int row = 0; row < rows; ++row) {
      Bytes line(32);
      // The turn number k shifts the pattern, so two pictures in a row never share the same
      // pixels.
      for (int column = 0; column < 32; ++column)
        line[column] = static_cast<std::uint8_t>((k * 31 + row * 7 + column) % 255);
      std::copy(line.begin(), line.end(), canvas.Pixels.begin() + 32 * row);
      expected.push_back(line);
    }
    // The span is compared within the turn, before the next EncodeBmp call is given the same file
    // again.
    const std::span<const std::uint8_t> bytes = EncodeBmp(canvas, file);
    ASSERT_EQ(Bytes(bytes.begin(), bytes.end()), MakeBmp(GameColours(Game::Xcom2), expected)) << rows << " rows";
  }
}

// One set of header values and the error they must give. Where two values are bad, the error shows
// which one is tested first.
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
    // FAIL records the failure and returns from the test, so it does not end up in the handler
    // below.
    FAIL() << "accepted";
  } catch (const NumberedError& error) {
    EXPECT_EQ(static_cast<int>(error.Number), c.error);
    EXPECT_EQ(error.Text, "PIC.bmp");
  }
}

// Two cases carry two faults to pin the order: compression 1 with width 64 gives 7, width 64 with
// 24 bits gives 8. The width 0xFFFFFFE0 is -32 when read as signed. Compression 0x10000 would pass
// as 0 if only its low 16 bits were looked at.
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
      // Each pixel holds the number of its row, at most 61, so it fits a byte. After the flip, row
      // r must hold rows - 1 - r: of 5 rows, row 0 holds 4 and the middle row keeps 2.
      for (std::size_t p = 0; p < image.Pixels.size(); ++p) image.Pixels[p] = static_cast<std::uint8_t>(p / width);
      FlipRows(image);
      for (std::uint32_t row = 0; row < rows; ++row)
        for (std::uint32_t column = 0; column < width; ++column)
          ASSERT_EQ(image.Pixels[width * row + column], rows - 1 - row) << width << " x " << rows << ", row " << row;
    }
}

// A rule of the test's own: widths a multiple of 32, heights a multiple of
// 4, each refused with an error 8 or 9 that names what it refused.
const ImageRule SheetLikeRule{32, 1u << 20, 4, 1u << 20, 1u << 16, 1u << 20, [](SizeFault fault) {
                                // The refusal returns the error and throws nothing itself. Too
                                // many pixels and a bad height share error 9, so the text tells
                                // them apart.
                                return NumberedError{fault == SizeFault::Width ? ErrorNumber::BmpWidthNot32
                                                                               : ErrorNumber::BmpHeightNot1To62,
                                                     fault == SizeFault::Pixels ? "pixels" : "size"};
                              }};

// An image of any width, rows padded to 4 bytes among them, is written with
// its size and read back as it was, bottom-up or top-down.
TEST(EncodeBmp, AnImageOfAnyWidthReadsBack) {
  // Steps of 1 and limits of 2^20 let every size here pass; the largest, 256 x 70, has 17,920
  // pixels.
  const ImageRule anySize{1, 1u << 20, 1, 1u << 20, 1u << 20, 1u << 20, SheetLikeRule.Refusal};
  for (const std::uint32_t width : {5u, 32u, 100u, 256u})
    for (const std::uint32_t height : {1u, 3u, 70u}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      Image image = BlankImage(width, height, 0);
      for (std::size_t p = 0; p < image.Pixels.size(); ++p)
        image.Pixels[p] = static_cast<std::uint8_t>((p % width * 7 + p / width * 3) % 254);
      const Bytes file = EncodeBmp(image, MakeBmpPalette(GameColours(Game::Xcom2)));
      // Rounds the width up to a multiple of 4: width 5 takes 8 bytes a row, so 5 x 3 makes a file
      // of 1078 + 24 = 1102 bytes.
      const std::size_t stride = (width + 3) / 4 * 4;
      ASSERT_EQ(file.size(), 1078 + stride * height);
      EXPECT_EQ(ReadDword(file, BfSizeAt), file.size());
      EXPECT_EQ(ReadDword(file, BiWidthAt), width);
      EXPECT_EQ(ReadDword(file, BiHeightAt), height);
      // The last pixel of the top row stands in the last row of the file.
      EXPECT_EQ(file[1078 + stride * (height - 1) + width - 1], image.Pixels[width - 1]);
      PaletteCheck check(GameColours(Game::Xcom2), GameColours(Game::Xcom1));
      MemorySource source(file, "S.bmp");
      const Image back = DecodeBmp(source, "S.bmp", check, anySize);
      EXPECT_EQ(back.Width, width);
      EXPECT_EQ(back.Height, height);
      EXPECT_EQ(back.Pixels, image.Pixels);

      Bytes topDown = file;
      // A negative height marks a BMP as top-down. The value is negated as signed and then stored
      // as 32 bits: 3 becomes 0xFFFFFFFD.
      PutDword(topDown, BiHeightAt, static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)));
      // Whole rows change places, padding included, while header and palette stay as copied. With
      // height 3, row 0 takes the old row 2.
      for (std::size_t row = 0; row < height; ++row)
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(1078 + stride * (height - 1 - row)), stride,
                    topDown.begin() + static_cast<std::ptrdiff_t>(1078 + stride * row));
      MemorySource again(topDown, "S.bmp");
      EXPECT_EQ(DecodeBmp(again, "S.bmp", check, anySize).Pixels, image.Pixels);
    }
}

// The rule is asked where a single picture's size was judged: the width
// after the compression and before the bits, the height after both.
TEST(DecodeBmp, TheRuleJudgesTheSizeWhereThePicturesWasJudged) {
  struct Case {
    std::int32_t Width;
    std::int32_t Height;
    std::uint32_t Compression;
    std::uint16_t Bits;
    int Error;  // 0: read
    std::string Text = "size";
  };
  // 32 x 4096 meets both steps, but its 131,072 pixels pass the limit of 2^16. Width 0 is refused
  // although it divides by 32, and height -6 is refused just as 6 is.
  for (const Case& c : {Case{64, 8, 0, 8, 0}, Case{48, 8, 1, 8, 7}, Case{48, 8, 0, 24, 8}, Case{64, 8, 0, 24, 7},
                        Case{64, 6, 0, 8, 9}, Case{64, -6, 0, 8, 9}, Case{0, 8, 0, 8, 8}, Case{-64, 8, 0, 8, 8},
                        Case{32, 4096, 0, 8, 9, "pixels"}}) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    // The pixels are always those of a 64 x 8 image filled with 7; the sizes of the other cases
    // stand in the header alone.
    Bytes file = EncodeBmp(BlankImage(64, 8, 7), MakeBmpPalette(GameColours(Game::Xcom1)));
    PutDword(file, BiWidthAt, static_cast<std::uint32_t>(c.Width));
    PutDword(file, BiHeightAt, static_cast<std::uint32_t>(c.Height));
    PutDword(file, BiCompressionAt, c.Compression);
    PutWord(file, BiBitCountAt, c.Bits);
    PaletteCheck check(GameColours(Game::Xcom1), GameColours(Game::Xcom2));
    MemorySource source(file, "S.bmp");
    try {
      const Image image = DecodeBmp(source, "S.bmp", check, SheetLikeRule);
      // Reached only when nothing was refused, so a case that expects an error fails here.
      EXPECT_EQ(c.Error, 0) << "read";
      EXPECT_EQ(image.Pixels, Bytes(64 * 8, 7));
    } catch (const NumberedError& error) {
      EXPECT_EQ(static_cast<int>(error.Number), c.Error);
      // The rule makes only errors 8 and 9. Error 7 does not come from it, so its text is not
      // compared.
      if (c.Error != 7) {
        EXPECT_EQ(error.Text, c.Text);
      }
    }
  }
}

}  // namespace
