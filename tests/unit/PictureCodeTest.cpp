#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <random>

#include "archive/PictureCode.h"
#include "platform/Failures.h"
#include "support/TestFiles.h"

namespace {

Canvas BlankCanvas(int rows) {
  Canvas canvas;
  canvas.Pixels.fill(TransparentIndex);
  canvas.Rows = static_cast<std::uint8_t>(rows);
  return canvas;
}

TEST(EncodePicture, SmallCanvases) {
  EXPECT_EQ(EncodePicture(BlankCanvas(40)), (PictureCode{40, 255}));

  Canvas firstPixel = BlankCanvas(1);
  firstPixel.Pixels[0] = 7;
  EXPECT_EQ(EncodePicture(firstPixel), (PictureCode{0, 7, 254, 31, 255, 255}));

  Canvas tail = BlankCanvas(1);
  for (int p = 5; p < 32; ++p) tail.Pixels[p] = 1;
  PictureCode expected{0, 254, 5};
  expected.insert(expected.end(), 27, 1);
  expected.insert(expected.end(), {255, 255});
  EXPECT_EQ(EncodePicture(tail), expected);
}

TEST(EncodePicture, LeadingTransparencyGoesIntoWholeRowsAndOneSkip) {
  Canvas canvas = BlankCanvas(3);
  canvas.Pixels[70] = 9;
  const PictureCode code = EncodePicture(canvas);
  EXPECT_EQ(PictureCode(code.begin(), code.begin() + 4), (PictureCode{2, 254, 6, 9}));
}

TEST(EncodePicture, LongTransparentStretchesSplitAt250) {
  Canvas canvas = BlankCanvas(10);
  for (int p = 0; p < 320; ++p) canvas.Pixels[p] = 3;
  for (int p = 1; p < 301; ++p) canvas.Pixels[p] = TransparentIndex;
  const PictureCode code = EncodePicture(canvas);
  EXPECT_EQ(PictureCode(code.begin(), code.begin() + 6), (PictureCode{0, 3, 254, 250, 254, 50}));
}

TEST(EncodePicture, OpaqueCanvasIsOneBytePerPixel) {
  Canvas canvas = BlankCanvas(2);
  for (int p = 0; p < 64; ++p) canvas.Pixels[p] = static_cast<std::uint8_t>(p);
  const PictureCode code = EncodePicture(canvas);
  ASSERT_EQ(code.size(), 66u);  // 0, 64 pixels, one end marker
  EXPECT_EQ(code[0], 0);
  EXPECT_EQ(code[64], 63);
  EXPECT_EQ(code[65], EndMarker);
}

TEST(EncodePicture, LongestCodeFitsItsBound) {
  Canvas canvas = BlankCanvas(MaxRows);
  for (std::size_t p = 0; p < 32 * MaxRows; p += 2) canvas.Pixels[p] = 1;
  EXPECT_EQ(EncodePicture(canvas).size(), MaxEncodedLength);
}

TEST(DecodePicture, WalksTheCodeRules) {
  Canvas canvas;
  // Leading rows, a skip of 0, a skip whose count is 255, and a second end marker never read.
  const PictureCode code{3, 5, 254, 0, 6, 254, 255, 7, 255, 8};
  const PictureExtent extent = DecodePicture(code, canvas);
  EXPECT_EQ(canvas.Pixels[96], 5);
  EXPECT_EQ(canvas.Pixels[97], 6);
  EXPECT_EQ(canvas.Pixels[98 + 255], 7);
  EXPECT_EQ(extent.End, 98u + 255 + 1);
  EXPECT_EQ(extent.PixelEnd, extent.End);
  EXPECT_EQ(canvas.Pixels[99], TransparentIndex);
}

struct ExtentCase {
  const char* name;
  PictureCode code;
  std::uint64_t end;
  std::uint64_t pixelEnd;
};

class PictureExtentTest : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(PictureExtentTest, StopsAtTheEndMarkerOrTheLastByte) {
  Canvas canvas;
  const PictureExtent extent = DecodePicture(GetParam().code, canvas);
  EXPECT_EQ(extent.End, GetParam().end);
  EXPECT_EQ(extent.PixelEnd, GetParam().pixelEnd);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureExtentTest,
                         ::testing::Values(ExtentCase{"Empty", {}, 0, 0},
                                           ExtentCase{"NothingButEnd", {0, 255}, 0, 0},
                                           ExtentCase{"LeadingRowsOnly", {2, 255}, 64, 0},
                                           ExtentCase{"SingleByte255", {255}, 255 * 32, 0},
                                           ExtentCase{"NoEndMarker", {0, 1, 2, 254, 10}, 12, 2},
                                           ExtentCase{"SkipCountMissing", {0, 1, 254}, 1, 1},
                                           ExtentCase{"PixelFarBeyondCanvas", {200, 4, 255}, 6401, 6401}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST(DecodePicture, PixelsBeyondTheCanvasAreNotStored) {
  Canvas canvas;
  // 62 rows down, then a skip to the last slot of the 2000 bytes and on past it.
  const PictureCode code{62, 254, 15, 9, 10, 11, 255};
  const PictureExtent extent = DecodePicture(code, canvas);
  EXPECT_EQ(canvas.Pixels[1999], 9);
  EXPECT_EQ(extent.PixelEnd, 2002u);
}

TEST(PictureCode, EncodeThenDecodeGivesBackEveryCanvas) {
  std::mt19937 random(12345);
  for (int round = 0; round < 300; ++round) {
    Canvas canvas;
    canvas.Rows = static_cast<std::uint8_t>(1 + random() % MaxRows);
    const unsigned transparentShare = random() % 101;
    for (auto& pixel : canvas.Pixels)
      pixel = random() % 100 < transparentShare ? TransparentIndex : static_cast<std::uint8_t>(random() % 254);
    const PictureCode code = EncodePicture(canvas);
    ASSERT_EQ(code.size() % 2, 0u);
    ASSERT_LE(code.size(), MaxEncodedLength);
    Canvas decoded;
    const PictureExtent extent = DecodePicture(code, decoded);
    ASSERT_EQ(extent.End, 32u * canvas.Rows);
    for (std::size_t p = 0; p < 32u * canvas.Rows; ++p) ASSERT_EQ(decoded.Pixels[p], canvas.Pixels[p]) << p;
    decoded.Rows = canvas.Rows;
    ASSERT_EQ(EncodePicture(decoded), code);
  }
}

// SET.pck with two pictures of 3 and 5 bytes, and their index.
PictureIndex WriteTwoPictures(const TempFolder& folder) {
  WriteFileBytes(folder / "SET.pck", {0, 1, 255, 0, 2, 3, 255, 255});
  PictureIndex index;
  index.Count = 2;
  index.Offsets = {0, 0, 3, 8};
  return index;
}

TEST(ReadPictureCode, ReadsExactlyThePicturesBytes) {
  TempFolder folder;
  const PictureIndex index = WriteTwoPictures(folder);
  EXPECT_EQ(ReadPictureCode(folder / "SET", index, 1), (PictureCode{0, 1, 255}));
  EXPECT_EQ(ReadPictureCode(folder / "SET", index, 2), (PictureCode{0, 2, 3, 255, 255}));
}

// The file is opened at the first read and stays open for the others: the
// reads go on after its name is gone.
TEST(PckReader, ReadsPicturesInAnyOrderFromOneOpening) {
  TempFolder folder;
  const PictureIndex index = WriteTwoPictures(folder);
  PckReader pck(folder / "SET");
  EXPECT_EQ(pck.Read(index, 2), (PictureCode{0, 2, 3, 255, 255}));
  std::filesystem::remove(folder / "SET.pck");
  EXPECT_EQ(pck.Read(index, 1), (PictureCode{0, 1, 255}));
  EXPECT_EQ(pck.Read(index, 2), (PictureCode{0, 2, 3, 255, 255}));
  pck.Close();
}

TEST(PckReader, MissingFileIsTheErrorOfTheFirstRead) {
  TempFolder folder;
  PictureIndex index;
  index.Count = 1;
  index.Offsets = {0, 0, 3};
  PckReader pck(folder / "NONE");
  try {
    pck.Read(index, 1);
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Code, ENOENT);
    EXPECT_EQ(error.Operation, "open");
    EXPECT_EQ(error.Name, folder / "NONE.pck");
  }
}

TEST(ReadPictureCode, DamagedRangesAreShortReads) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.pck", {0, 1, 255, 0, 2, 3, 255, 255});
  PictureIndex index;
  index.Count = 3;
  index.Offsets = {0, 0, 6, 3, 4000000000u};
  for (std::uint32_t n : {2u, 3u}) {
    try {
      ReadPictureCode(folder / "SET", index, n);
      FAIL() << "picture " << n << " was read";
    } catch (const FileError& error) {
      EXPECT_EQ(error.Code, ShortReadCode);
      EXPECT_EQ(error.Operation, "read");
      EXPECT_EQ(error.Name, folder / "SET.pck");
    }
  }
}

}  // namespace
