#include <gtest/gtest.h>

#include <vector>

#include "archive/IndexCheck.h"
#include "archive/RebuildIndex.h"
#include "support/Bytes.h"
#include "support/CaseName.h"
#include "support/SetIndexes.h"

namespace {

const Bytes A = {0, 7, 255, 255};
const Bytes B = {0, 8, 255, 255};
const Bytes C = {0, 9, 255, 255};
const Bytes TwoBlanks = {255, 255};
// A blank code of skips only, whose bytes from its second on draw when read
// as a picture of their own (254 as the row count, then 5 as a pixel).
const Bytes SkipsOnly = {0, 254, 5, 254, 7, 255};

// A picture that draws and ends at byte 70,000, past what a 2-byte entry holds.
Bytes LongPicture() {
  Bytes code(70000, 7);
  code.front() = 0;
  code[69998] = 255;
  code[69999] = 255;
  return code;
}

struct RebuildCase {
  const char* Name;
  Bytes Pck;
  std::vector<std::uint64_t> OldStarts;  // empty: no TAB file
  bool OldWide;
  std::vector<std::uint64_t> Starts;
  bool Wide;
};

class RebuildIndexTest : public testing::TestWithParam<RebuildCase> {};

TEST_P(RebuildIndexTest, ListsTheWalkKeepingTheOldSplitOfBlanks) {
  const RebuildCase& c = GetParam();
  MemorySource source(c.Pck, "R.pck");
  PictureIndex old = c.OldStarts.empty() ? MissingIndex(c.Pck.size()) : IndexOfStarts(c.OldStarts, c.Pck.size());
  old.WideEntries = c.OldWide;
  const PictureIndex rebuilt = RebuiltIndex(source, old);
  EXPECT_EQ(std::vector<std::uint64_t>(rebuilt.Offsets.begin() + 1, rebuilt.Offsets.end() - 1), c.Starts);
  EXPECT_EQ(rebuilt.Offsets.back(), c.Pck.size());
  EXPECT_EQ(rebuilt.WideEntries, c.Wide);
  EXPECT_FALSE(rebuilt.IndexMissing);
  EXPECT_TRUE(CheckIndex(source, rebuilt).Describes());
  // The TAB file written from it reads back as the same index.
  const PictureIndex reread = ParseIndex(IndexBytes(rebuilt), c.Pck.size());
  EXPECT_EQ(reread.Offsets, rebuilt.Offsets);
  EXPECT_EQ(reread.WideEntries, rebuilt.WideEntries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RebuildIndexTest,
    testing::Values(
        RebuildCase{"NoTabFile", Join({A, TwoBlanks, B}), {}, false, {0, 4, 5, 6}, false},
        RebuildCase{"EmptyPck", {}, {0, 4}, false, {0}, false},
        // Every picture that draws starts where the old file says: the blank
        // bytes after A stay with it, those after B are one picture.
        RebuildCase{"OldSplitKept", Join({A, TwoBlanks, B, TwoBlanks, C}), {0, 6, 10, 12}, false, {0, 6, 10, 12},
                    false},
        // Where the old file starts B and C, its split between them is kept,
        // its offsets inside their codes are not.
        RebuildCase{"OldSplitKeptWhereItsOffsetsAreRight", Join({A, TwoBlanks, B, TwoBlanks, C}), {0, 4, 6, 7, 15},
                    false, {0, 4, 6, 10, 11, 12}, false},
        // The old file does not start B: both stretches of blanks around it
        // are split as the walk splits them.
        RebuildCase{"WalkSplitAroundAPictureTheOldFileMissed", Join({A, TwoBlanks, B, TwoBlanks, C}), {0, 7, 12},
                    false, {0, 4, 5, 6, 10, 11, 12}, false},
        RebuildCase{"OldPieceThatWouldDrawIsNotKept", Join({A, SkipsOnly, B}), {0, 5, 10}, false, {0, 4, 10}, false},
        RebuildCase{"LeadingBlanksKeptAsOne", Join({TwoBlanks, {254, 255}, A}), {0, 4, 5}, false, {0, 4}, false},
        RebuildCase{"WideEntriesStayWide", Join({A, B}), {0, 2}, true, {0, 4}, true},
        RebuildCase{"NarrowWhileEveryOffsetFits", Join({A, B}), {0, 2}, false, {0, 4}, false},
        RebuildCase{"WideOnceAnOffsetPasses65535", Join({LongPicture(), B}), {0, 2}, false, {0, 70000}, true}),
    CaseName{});

}  // namespace
