#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "archive/IndexCheck.h"
#include "support/Bytes.h"
#include "support/CaseName.h"
#include "support/SetIndexes.h"

namespace {

using Kind = PictureFaultKind;
// Number, kind, the other offset the fault names.
using Fault = std::tuple<std::uint32_t, Kind, std::uint64_t>;

const Bytes A = {0, 7, 255, 255};  // a picture that draws, padded
const Bytes B = {0, 8, 255, 255};
const Bytes C = {0, 9, 255, 255};

struct CheckCase {
  const char* Name;
  Bytes Pck;
  std::vector<std::uint64_t> Starts;
  std::vector<Fault> Faults;
  std::uint64_t Walked;
};

class IndexCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(IndexCheckTest, HoldsExactlyTheFaultyPictures) {
  const CheckCase& c = GetParam();
  MemorySource source(c.Pck, "C.pck");
  const IndexCheck check = CheckIndex(source, IndexOfStarts(c.Starts, c.Pck.size()));
  std::vector<Fault> faults;
  for (const PictureFault& fault : check.Faults) {
    faults.emplace_back(fault.Number, fault.Kind, fault.Other);
    const std::vector<std::uint64_t> offsets = IndexOfStarts(c.Starts, c.Pck.size()).Offsets;
    EXPECT_EQ(fault.Start, offsets[fault.Number]);
    EXPECT_EQ(fault.End, offsets[fault.Number + 1]);
  }
  EXPECT_EQ(faults, c.Faults);
  EXPECT_EQ(check.Describes(), c.Faults.empty());
  EXPECT_EQ(check.WalkedPictures, c.Walked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IndexCheckTest,
    testing::Values(
        CheckCase{"DescribesExactly", Join({A, B}), {0, 4}, {}, 2},
        CheckCase{"EmptyPck", {}, {0}, {}, 0},
        // Blank bytes between pictures that draw, split three ways: as the walk
        // does (4, 5, 6, 7), as one picture, and at every byte.
        CheckCase{"BlanksAsTheWalkSplitsThem", Join({A, {255, 255, 255, 254, 255}, B}), {0, 4, 5, 6, 7, 9}, {}, 6},
        CheckCase{"BlanksAsOnePicture", Join({A, {255, 255, 255, 254, 255}, B}), {0, 4, 9}, {}, 6},
        CheckCase{"BlanksAtEveryByte", Join({A, {255, 255, 255, 254, 255}, B}), {0, 4, 5, 6, 7, 8, 9}, {}, 6},
        CheckCase{"PaddingAsABlankPicture", Join({A, B}), {0, 3, 4}, {}, 2},
        CheckCase{"BlankBytesKeptWithAPicture", Join({A, {255, 255}, B}), {0, 6}, {}, 4},
        CheckCase{"EmptyPictureIsNeverHeld", Join({A, B}), {0, 4, 4}, {}, 2},
        CheckCase{"LastCodeWithoutEndMarker", Join({A, {0, 8, 9}}), {0, 4}, {}, 2},
        // An offset two bytes into picture 1: picture 1 is cut short, and
        // picture 2 (a row count of 255 then an EndMarker) hides B.
        CheckCase{"CutShortAndHiding", Join({A, B}), {0, 2}, {{1, Kind::CodeRunsPastEnd, 3}, {2, Kind::RunsOverPicture, 4}}, 2},
        // An offset inside a longer code: picture 2 reads its pixels from there.
        CheckCase{"OffsetInsideAnotherPicture", Join({{0, 7, 8, 9, 255, 255}, B}), {0, 2},
                  {{1, Kind::CodeRunsPastEnd, 5}, {2, Kind::StartsInsidePicture, 0}}, 2},
        CheckCase{"OnePictureHoldsTwo", Join({A, B}), {0}, {{1, Kind::RunsOverPicture, 4}}, 2},
        CheckCase{"BlankPictureHoldsOneThatDraws", Join({A, {254, 255}, B}), {0, 4}, {{2, Kind::RunsOverPicture, 6}}, 3},
        // A first byte of 255 is a blank picture to the walk, a row count to a
        // picture: the bytes after it draw below row 255.
        CheckCase{"StartsWithABlank", {255, 0, 254, 5, 255}, {0}, {{1, Kind::StartsWithBlank, 0}}, 2},
        CheckCase{"RangesRunBackwards", Join({A, B, C}), {0, 8, 4},
                  {{1, Kind::RunsOverPicture, 4}, {2, Kind::EndsBeforeStart, 0}, {3, Kind::StartsBeforePrevious, 8}}, 3},
        // Picture 4 is sound but lies inside picture 1: it is held for the
        // picture it runs on over, its bytes not read again.
        CheckCase{"SoundRangeInsideAnEarlierOne", Join({A, B, C}), {0, 8, 2, 3},
                  {{1, Kind::RunsOverPicture, 4},
                   {2, Kind::EndsBeforeStart, 0},
                   {3, Kind::StartsBeforePrevious, 8},
                   {4, Kind::RunsOverPicture, 4}},
                  3},
        CheckCase{"OffsetPastTheEnd", A, {0, 10}, {{1, Kind::EndsPastFile, 4}, {2, Kind::EndsBeforeStart, 0}}, 1}),
    CaseName{});

}  // namespace
