/*
 * Tests how the bytes of a PCK file are split into pictures without the help of a TAB file. Walk
 * collects what WalkCodes reports into tuples, which are compared with lists worked out by hand or
 * built beside the bytes. CodeDraws answers a narrower question, whether one given range draws a
 * pixel, and it reads a first byte of 255 differently from the walk.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "archive/CodeWalk.h"
#include "archive/PictureCode.h"
#include "support/Bytes.h"
#include "support/CaseName.h"

namespace {

// Start, code end, end, draws.
using Walked = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, bool>;

std::vector<Walked> Walk(const Bytes& pck) {
  MemorySource source(pck, "W.pck");
  std::vector<Walked> pictures;
  WalkCodes(source, pck.size(), [&pictures](const WalkedPicture& picture) {
    pictures.emplace_back(picture.Start, picture.CodeEnd, picture.End, picture.Draws);
  });
  return pictures;
}

struct WalkCase {
  const char* Name;
  Bytes Pck;
  std::vector<Walked> Pictures;
};

class CodeWalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(CodeWalkTest, FindsEachPicture) { EXPECT_EQ(Walk(GetParam().Pck), GetParam().Pictures); }

// A 255 in the row count's place is a whole picture of one byte and takes no padding. Any other
// code runs to its EndMarker, and if its length is odd, one 255 right after it belongs to it: 0 7
// 255 255 has CodeEnd 3 and End 4. The length counts from the picture's start, not the file's, so
// a code from 1 to 4 is odd too. The byte after a 254 is a count even when it is 254 or 255. The
// end of the file ends an unfinished code.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeWalkTest,
    testing::Values(
        WalkCase{"EmptyFile", {}, {}},
        WalkCase{"Blank255", {255}, {{0, 1, 1, false}}},
        WalkCase{"TwoBlanks255_255", {255, 255}, {{0, 1, 1, false}, {1, 2, 2, false}}},
        // 254 is the row count here, and the 255 after it the EndMarker.
        WalkCase{"RowCount254ThenEnd", {254, 255}, {{0, 2, 2, false}}},
        WalkCase{"RowCount254ThenEndThenBlank", {254, 255, 255}, {{0, 2, 2, false}, {2, 3, 3, false}}},
        WalkCase{"RowCount255IsABlankOfItsOwn", {255, 0, 7, 255, 255}, {{0, 1, 1, false}, {1, 4, 5, true}}},
        WalkCase{"OddCodeTakesItsPadding", {0, 7, 255, 255, 0, 8, 255, 255}, {{0, 3, 4, true}, {4, 7, 8, true}}},
        WalkCase{"OddCodeWithoutPadding", {0, 7, 255, 0, 8, 255}, {{0, 3, 3, true}, {3, 6, 6, true}}},
        WalkCase{"EvenCodeLeavesTheNextEndMarker", {0, 7, 8, 255, 255}, {{0, 4, 4, true}, {4, 5, 5, false}}},
        WalkCase{"SkipCount255IsACount", {0, 254, 255, 7, 255}, {{0, 5, 5, true}}},
        WalkCase{"SkipCount254IsACount", {0, 254, 254, 255, 255}, {{0, 4, 4, false}, {4, 5, 5, false}}},
        WalkCase{"SkipsOnlyDrawNothing", {3, 254, 40, 255}, {{0, 4, 4, false}}},
        WalkCase{"CodeRunsOffTheEnd", {0, 7, 255, 255, 0, 8, 9}, {{0, 3, 4, true}, {4, 7, 7, true}}},
        WalkCase{"SkipMarkerIsTheLastByte", {0, 254}, {{0, 2, 2, false}}},
        WalkCase{"RowCountIsTheLastByte", {255, 5}, {{0, 1, 1, false}, {1, 2, 2, false}}}),
    CaseName{});

// The walk reads in pieces: a row count, a skip's count, an EndMarker and
// the padding byte each fall right after a piece's end in one of the shifts.
TEST(WalkCodes, PiecesDoNotChangeTheWalk) {
  const Bytes code = {0, 7, 254, 9, 255};  // odd: padded by the 255 after it
  // Each shift moves the code by one byte against the piece boundary. With WalkPieceSize - 3
  // blanks the skip's count 9 stands at offset WalkPieceSize, and with WalkPieceSize - 5 the
  // padding byte does.
  for (std::size_t blanks = WalkPieceSize - 7; blanks <= WalkPieceSize + 1; ++blanks) {
    Bytes pck(blanks, EndMarker);
    pck.insert(pck.end(), code.begin(), code.end());
    pck.insert(pck.end(), {EndMarker, EndMarker});
    std::vector<Walked> expected;
    for (std::uint64_t b = 0; b < blanks; ++b) expected.emplace_back(b, b + 1, b + 1, false);
    // Five bytes of code and one of padding end at blanks + 6, so the second EndMarker is left
    // over as a blank picture.
    expected.emplace_back(blanks, blanks + 5, blanks + 6, true);
    expected.emplace_back(blanks + 6, blanks + 7, blanks + 7, false);
    ASSERT_EQ(Walk(pck), expected) << blanks << " blank pictures first";
  }
}

// A long run of pixels crosses several pieces as one code.
TEST(WalkCodes, CodeLongerThanAPiece) {
  Bytes pck = {0};
  pck.insert(pck.end(), 3 * WalkPieceSize, 7);
  pck.push_back(EndMarker);
  pck.push_back(EndMarker);
  // The row count, the pixels and the EndMarker make 3 * WalkPieceSize + 2 bytes. The last 255 is
  // a picture of its own only while that length is even, so these expectations need an even
  // WalkPieceSize.
  const std::uint64_t codeEnd = 3 * WalkPieceSize + 2;
  EXPECT_EQ(Walk(pck), (std::vector<Walked>{{0, codeEnd, codeEnd, true}, {codeEnd, codeEnd + 1, codeEnd + 1, false}}));
}

struct DrawsCase {
  const char* Name;
  Bytes Pck;
  std::uint64_t Start, End;
  bool Draws;
};

class CodeDrawsTest : public testing::TestWithParam<DrawsCase> {};

TEST_P(CodeDrawsTest, ReadsTheRangeAsOneCode) {
  const DrawsCase& c = GetParam();
  MemorySource source(c.Pck, "D.pck");
  EXPECT_EQ(CodeDraws(source, c.Start, c.End), c.Draws);
}

// End is exclusive: in 0 254 7 8 with End 3 the 7 is a skip's count and the pixel 8 lies outside.
// An empty range draws nothing, although a pixel stands at its start.
INSTANTIATE_TEST_SUITE_P(Cases, CodeDrawsTest,
                         testing::Values(DrawsCase{"Empty", {0, 7}, 1, 1, false},
                                         DrawsCase{"RowCountOnly", {0, 7}, 0, 1, false},
                                         DrawsCase{"Pixel", {0, 7}, 0, 2, true},
                                         // The first byte is a row count even when it is 255.
                                         DrawsCase{"RowCount255ThenPixel", {255, 7}, 0, 2, true},
                                         DrawsCase{"StopsAtTheEndMarker", {0, 255, 7}, 0, 3, false},
                                         DrawsCase{"SkipCountIsNoPixel", {0, 254, 7, 255}, 0, 4, false},
                                         DrawsCase{"PixelBeyondTheRange", {0, 254, 7, 8}, 0, 3, false}),
                         CaseName{});

}  // namespace
