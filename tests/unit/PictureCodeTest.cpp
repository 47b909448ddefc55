#include <gtest/gtest.h>

#include <random>

#include "archive/PictureCode.h"
#include "base/Failures.h"
#include "support/CaseName.h"
#include "support/PlainWalk.h"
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

  // One pixel and a skip over the other 31 positions fill the row. With the rows byte and one 255
  // that is five bytes, so a second 255 brings the length to an even six.
  Canvas firstPixel = BlankCanvas(1);
  firstPixel.Pixels[0] = 7;
  EXPECT_EQ(EncodePicture(firstPixel), (PictureCode{0, 7, 254, 31, 255, 255}));

  // Five blank positions do not fill a row, so the rows byte stays 0 and a skip of 5 follows.
  Canvas tail = BlankCanvas(1);
  for (int p = 5; p < 32; ++p) tail.Pixels[p] = 1;
  PictureCode expected{0, 254, 5};
  expected.insert(expected.end(), 27, 1);
  expected.insert(expected.end(), {255, 255});
  EXPECT_EQ(EncodePicture(tail), expected);
}

TEST(EncodePicture, LeadingTransparencyGoesIntoWholeRowsAndOneSkip) {
  Canvas canvas = BlankCanvas(3);
  // 70 is 2 * 32 + 6: two whole rows go into the first byte, the other 6 positions into the skip.
  canvas.Pixels[70] = 9;
  const PictureCode code = EncodePicture(canvas);
  EXPECT_EQ(PictureCode(code.begin(), code.begin() + 4), (PictureCode{2, 254, 6, 9}));
}

TEST(EncodePicture, LongTransparentStretchesSplitAt250) {
  Canvas canvas = BlankCanvas(10);
  for (int p = 0; p < 320; ++p) canvas.Pixels[p] = 3;
  // Blank from 1 to 300: 300 positions, coded as 250 and then 50.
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
  // Each lone blank position costs two bytes, a skip of 1. With 62 rows that is 992 pixels and 992
  // skips: 1 + 992 + 1984 + 1 = 2978 bytes, already even.
  for (std::size_t p = 0; p < 32 * MaxRows; p += 2) canvas.Pixels[p] = 1;
  EXPECT_EQ(EncodePicture(canvas).size(), MaxEncodedLength);
}

TEST(DecodePicture, WalksTheCodeRules) {
  Canvas canvas;
  // Leading rows, a skip of 0, a skip whose count is 255, and a second end marker never read.
  const PictureCode code{3, 5, 254, 0, 6, 254, 255, 7, 255, 8};
  // Three rows put 5 at position 96 and, past the skip of 0, 6 at 97. The 255 after 254 is a count
  // and not an end, so 7 lands at 98 + 255 = 353.
  const PictureExtent extent = DecodePicture(code, canvas);
  EXPECT_EQ(canvas.Pixels[96], 5);
  EXPECT_EQ(canvas.Pixels[97], 6);
  EXPECT_EQ(canvas.Pixels[98 + 255], 7);
  EXPECT_EQ(extent.End, 98u + 255 + 1);
  EXPECT_EQ(extent.PixelEnd, extent.End);
  EXPECT_EQ(canvas.Pixels[99], TransparentIndex);
}

// end is the position the walk reached, with leading rows and skips; pixelEnd is one past the last
// pixel, or 0 without one. In {0, 1, 2, 254, 10} the pixels take 0 and 1, so pixelEnd is 2 and end
// is 12. A 254 with no count after it moves nothing.
struct ExtentCase {
  const char* Name;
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
                         CaseName{});

// The walk ends after the run of pixels that holds the first one beyond the
// canvas: no later pixel could be on it.
TEST(DecodePicture, FirstPixelBeyondTheCanvasEndsTheWalk) {
  Canvas canvas;
  // 62 rows down, then a skip to the last slot of the 2000 bytes and on past it.
  const PictureCode code{62, 254, 15, 9, 10, 11, 254, 5, 12, 255};
  const PictureExtent extent = DecodePicture(code, canvas);
  // 62 * 32 + 15 = 1999 takes the 9. The 10 and 11 of the same run still count, up to 2002; the
  // skip and the 12 after it do not.
  EXPECT_EQ(canvas.Pixels[1999], 9);
  EXPECT_EQ(extent.PixelEnd, 2002u);
  EXPECT_EQ(extent.End, 2002u);
}

// A stored code is read in pieces: a walk whose bytes are handed over in any
// split, or read from where they stand, gives the walk of the whole code, also
// when a skip's count or the end marker is the first byte of a piece.
TEST(WalkPicture, PiecesGiveTheWalkOfTheWholeCode) {
  using Pixels = std::vector<std::pair<std::uint64_t, std::uint8_t>>;
  PictureCode code{1, 7};
  // With the two bytes before it and the skip marker after it, this run fills the first piece
  // exactly.
  code.insert(code.end(), WalkPieceSize - 3, 8);
  code.insert(code.end(), {SkipMarker, 40, 9});  // the skip's count starts the second piece
  // Read in pairs, these are skips of 254: they move the position, add no pixel and fill up the
  // second piece.
  code.insert(code.end(), WalkPieceSize - 2, SkipMarker);
  code.insert(code.end(), {EndMarker, 6});  // the end marker starts the third piece
  // Spreads each run into single pixels with their positions, so that results compare equal
  // however the runs were cut.
  auto record = [](Pixels& into) {
    return [&into](std::uint64_t position, std::span<const std::uint8_t> run) {
      for (const std::uint8_t index : run) into.emplace_back(position++, index);
      return true;
    };
  };
  Pixels whole;
  const PictureExtent wholeExtent = WalkPicture(std::span<const std::uint8_t>(code), [&whole](std::uint64_t position, std::uint8_t index) {
    whole.emplace_back(position, index);
  });
  EXPECT_EQ(whole.size(), WalkPieceSize - 1);
  EXPECT_EQ(whole.back(), (std::pair<std::uint64_t, std::uint8_t>{32 + WalkPieceSize - 3 + 1 + 40, 9}));

  MemorySource source(code, "SET.pck");
  Pixels stored;
  const PictureExtent storedExtent = WalkPictureRuns(StoredCode{source, 0, code.size()}, record(stored));
  EXPECT_EQ(stored, whole);
  EXPECT_EQ(storedExtent.End, wholeExtent.End);
  EXPECT_EQ(storedExtent.PixelEnd, wholeExtent.PixelEnd);

  // The first split parts the rows byte from the pixels, the one at WalkPieceSize a skip marker
  // from its count. The last leaves only the 6 after the end marker, which a walk that has ended
  // must ignore. The state between the two calls is in walk.
  for (const std::size_t split : {std::size_t{1}, std::size_t{2}, std::size_t{3}, WalkPieceSize, code.size() - 1}) {
    PictureWalk walk;
    Pixels pieces;
    WalkPiece(walk, std::span<const std::uint8_t>(code).first(split), record(pieces));
    WalkPiece(walk, std::span<const std::uint8_t>(code).subspan(split), record(pieces));
    EXPECT_EQ(pieces, whole) << split;
    EXPECT_EQ(walk.Extent.End, wholeExtent.End) << split;
  }
}

// The walk reads no piece after its end marker: bytes past it may be missing.
TEST(WalkPicture, ReadsNothingAfterTheEndMarker) {
  PictureCode code(WalkPieceSize, 5);
  code[0] = 0;
  code[WalkPieceSize - 1] = EndMarker;
  MemorySource source(code, "SET.pck");
  int pixels = 0;
  // The stated length is far beyond what the source holds, so a second piece would have no bytes
  // to come from.
  const PictureExtent extent =
      WalkPictureRuns(StoredCode{source, 0, std::uint64_t{1} << 40}, [&pixels](std::uint64_t, std::span<const std::uint8_t> run) {
        pixels += static_cast<int>(run.size());
        return true;
      });
  EXPECT_EQ(pixels, static_cast<int>(WalkPieceSize) - 2);
  EXPECT_EQ(extent.End, WalkPieceSize - 2);
}

// The canvas is drawn eight code bytes at a time while they and eight
// positions lie ahead. Codes of short runs and skips, so that markers fall
// at every place in a word, starting at every row so that runs meet the
// canvas's end at every place too, and long enough that a stored code is
// read in more than one piece: each decodes to what the plain walk draws.
TEST(DecodePicture, DrawsWhatThePlainWalkDrawsWordByWord) {
  std::mt19937 random(2024);
  for (int round = 0; round < 3000; ++round) {
    PictureCode code{static_cast<std::uint8_t>(random() % 64)};
    const std::size_t length = round % 10 == 0 ? WalkPieceSize + random() % 3000 : random() % 120;
    while (code.size() < length) {
      if (random() % 3 == 0) {
        code.push_back(SkipMarker);
        code.push_back(static_cast<std::uint8_t>(random() % 3 == 0 ? random() % 256 : random() % 12));
      } else {
        for (unsigned run = 1 + random() % 17; run > 0; --run) code.push_back(static_cast<std::uint8_t>(random() % 254));
      }
    }
    code.resize(length);
    if (random() % 4 == 0) code.push_back(EndMarker);

    Canvas expected;
    expected.Pixels.fill(TransparentIndex);
    const PlainWalk plain = WalkByTheRules(code);
    // The walk stops after the run that holds the first pixel beyond the canvas.
    std::uint64_t firstBeyond = 0;
    for (const auto& [position, index] : plain.Drawn) {
      if (position >= CanvasPixels) {
        firstBeyond = position;
        break;
      }
      expected.Pixels[position] = index;
    }
    Canvas inMemory;
    inMemory.Pixels.fill(3);
    const PictureExtent memoryExtent = DecodePicture(code, inMemory);
    ASSERT_EQ(inMemory.Pixels, expected.Pixels) << "round " << round;
    MemorySource source(code, "SET.pck");
    Canvas stored;
    const PictureExtent storedExtent = DecodePicture(StoredCode{source, 0, code.size()}, stored);
    ASSERT_EQ(stored.Pixels, expected.Pixels) << "round " << round;
    ASSERT_EQ(memoryExtent.End, storedExtent.End) << "round " << round;
    ASSERT_EQ(memoryExtent.PixelEnd, storedExtent.PixelEnd) << "round " << round;
    if (firstBeyond == 0) {
      ASSERT_EQ(memoryExtent.End, plain.Extent.End) << "round " << round;
      ASSERT_EQ(memoryExtent.PixelEnd, plain.Extent.PixelEnd) << "round " << round;
    } else {
      ASSERT_GT(memoryExtent.PixelEnd, firstBeyond) << "round " << round;
      ASSERT_EQ(memoryExtent.End, memoryExtent.PixelEnd) << "round " << round;
    }
  }
}

TEST(PictureCode, EncodeThenDecodeGivesBackEveryCanvas) {
  std::mt19937 random(12345);
  for (int round = 0; round < 300; ++round) {
    Canvas canvas;
    canvas.Rows = static_cast<std::uint8_t>(1 + random() % MaxRows);
    const unsigned transparentShare = random() % 101;
    // The share runs from 0 to 100 percent, so opaque, mixed and blank canvases are possible.
    // Opaque values stop at 253, as 254 and 255 are markers in a code.
    for (auto& pixel : canvas.Pixels)
      pixel = random() % 100 < transparentShare ? TransparentIndex : static_cast<std::uint8_t>(random() % 254);
    const PictureCode code = EncodePicture(canvas);
    ASSERT_EQ(code.size() % 2, 0u);
    ASSERT_LE(code.size(), MaxEncodedLength);
    Canvas decoded;
    const PictureExtent extent = DecodePicture(code, decoded);
    // Trailing blanks are coded too, so the end of the walk gives back the row count.
    ASSERT_EQ(extent.End, 32u * canvas.Rows);
    for (std::size_t p = 0; p < 32u * canvas.Rows; ++p) ASSERT_EQ(decoded.Pixels[p], canvas.Pixels[p]) << p;
    decoded.Rows = canvas.Rows;
    ASSERT_EQ(EncodePicture(decoded), code);
  }
}

}  // namespace
