// The plan of a change of pictures: the one splice it folds them into, the
// TAB file's change (none where no entry moves), the index afterwards; and
// a plan of several pictures run by WriteBack, which leaves what one r per
// picture leaves.
#include <gtest/gtest.h>

#include <stdexcept>

#include "archive/PictureCode.h"
#include "archive/ReplacePicture.h"
#include "archive/WriteBack.h"
#include "archive/WriteBackPlan.h"
#include "support/CaseName.h"
#include "support/TestFiles.h"

namespace {

// A code of n bytes (its bytes need not be a picture's: the plan only moves
// them).
PictureCode Code(std::size_t n, std::uint8_t fill) { return PictureCode(n, fill); }

OpenedSet OpenForWriting(const TempFolder& folder) {
  return OpenSet(SpriteFilesOf(folder / "SET"), SetUse::Write, [](SetNotice, const std::string&) {});
}

// A part of a splice's bytes: the code of a change, or old bytes kept.
struct Part {
  int Change = -1;  // the change's place in the list; -1: old bytes
  std::size_t From = 0;
  std::size_t To = 0;
};

struct PlanCase {
  const char* Name;
  std::size_t PckSize;
  std::optional<Bytes> Tab;  // none: no TAB file
  std::vector<PictureChange> Changes;
  std::uint64_t From;
  std::uint64_t To;
  std::vector<Part> Bytes_;
  std::vector<std::uint64_t> After;  // Offsets[1] .. the end
  // The TAB file's change: none, or its position and bytes.
  std::optional<IndexUpdate> Tab_;
};
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.Name; }

class PlanPicturesTest : public ::testing::TestWithParam<PlanCase> {};

// Pictures at 0, 10, 20, 30 of a PCK file of 40 bytes (Filler, so the bytes
// kept between two changes show where they came from).
TEST_P(PlanPicturesTest, FoldsTheChangesIntoOneSplice) {
  const PlanCase& c = GetParam();
  TempFolder folder;
  const Bytes pck = Filler(c.PckSize, 1);
  WriteFileBytes(folder / "SET.pck", pck);
  if (c.Tab) WriteFileBytes(folder / "SET.tab", *c.Tab);
  OpenedSet set = OpenForWriting(folder);
  const WriteBackPlan plan = PlanPictures(set, c.Changes);
  EXPECT_EQ(plan.Pck.From, c.From);
  EXPECT_EQ(plan.Pck.To, c.To);
  Bytes expected;
  for (const Part& part : c.Bytes_) {
    const Bytes bytes = part.Change >= 0 ? c.Changes[static_cast<std::size_t>(part.Change)].Code
                                         : Bytes(pck.begin() + static_cast<std::ptrdiff_t>(part.From),
                                                 pck.begin() + static_cast<std::ptrdiff_t>(part.To));
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(plan.Pck.Bytes, expected);
  EXPECT_EQ(std::vector<std::uint64_t>(plan.After.Offsets.begin() + 1, plan.After.Offsets.end()), c.After);
  EXPECT_EQ(plan.After.Count, c.After.size() - 1);
  ASSERT_EQ(plan.Tab.has_value(), c.Tab_.has_value());
  if (plan.Tab) {
    EXPECT_EQ(plan.Tab->Position, c.Tab_->Position);
    EXPECT_EQ(plan.Tab->Bytes, c.Tab_->Bytes);
  }
  EXPECT_EQ(PckSizeOf(set), c.PckSize) << "planning changes nothing";
}

const Bytes TwoByteTab = TabFile({0, 10, 20, 30}, 2);
const Bytes FourByteTab = TabFile({0, 10, 20, 30}, 4);

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanPicturesTest,
    ::testing::Values(
        // A code of the old length: its own bytes, no entry moves.
        PlanCase{"SameLength", 40, TwoByteTab, {{2, Code(10, 7)}}, 10, 20, {{0}}, {0, 10, 20, 30, 40}, std::nullopt},
        // The last picture: the end is no entry.
        PlanCase{"LastPictureLonger", 40, TwoByteTab, {{4, Code(16, 7)}}, 30, 40, {{0}}, {0, 10, 20, 30, 46},
                 std::nullopt},
        PlanCase{"ShorterMovesTheEntriesAfterIt", 40, TwoByteTab, {{2, Code(4, 7)}}, 10, 20, {{0}},
                 {0, 10, 14, 24, 34}, IndexUpdate{0, TabFile({0, 10, 14, 24}, 2)}},
        // An append after the last whole 2-byte entry, over a stray byte;
        // 4-byte entries are written anew.
        PlanCase{"AppendToTwoByteEntries", 40, Bytes{0, 0, 10, 0, 20, 0, 30, 0, 0x55}, {{9, Code(6, 7)}}, 40, 40,
                 {{0}}, {0, 10, 20, 30, 40, 46}, IndexUpdate{8, Bytes{40, 0}}},
        PlanCase{"AppendToFourByteEntries", 40, FourByteTab, {{5, Code(6, 7)}}, 40, 40, {{0}},
                 {0, 10, 20, 30, 40, 46}, IndexUpdate{0, TabFile({0, 10, 20, 30, 40}, 4)}},
        // No TAB file: one is written, for a code of the old length too.
        PlanCase{"NoTabFile", 40, std::nullopt, {{1, Code(40, 7)}}, 0, 40, {{0}}, {0, 40},
                 IndexUpdate{0, Bytes{0, 0}}},
        // Pictures 1 and 3 and two appended: one splice from picture 1 to the
        // end, pictures 2 and 4 carried along as they are.
        PlanCase{"SeveralPictures", 40, TwoByteTab,
                 {{1, Code(12, 7)}, {3, Code(8, 8)}, {5, Code(2, 9)}, {6, Code(4, 6)}}, 0, 40,
                 {{0}, {-1, 10, 20}, {1}, {-1, 30, 40}, {2}, {3}}, {0, 12, 22, 30, 40, 42, 46},
                 IndexUpdate{0, TabFile({0, 12, 22, 30, 40, 42}, 2)}},
        // Pictures 2 and 3 of the old lengths: nothing after the splice
        // moves, and no entry.
        PlanCase{"SeveralOfTheOldLengths", 40, FourByteTab, {{2, Code(10, 7)}, {3, Code(10, 8)}}, 10, 30,
                 {{0}, {1}}, {0, 10, 20, 30, 40}, std::nullopt},
        // Into an empty PCK file the first appended picture is picture 1,
        // whatever the TAB file listed.
        PlanCase{"IntoAnEmptyPckFile", 0, Bytes{0, 0, 5, 0}, {{3, Code(6, 7)}, {4, Code(2, 8)}}, 0, 0, {{0}, {1}},
                 {0, 6, 8}, IndexUpdate{0, TabFile({0, 6}, 2)}}),
    CaseName());

TEST(PlanPictures, NumbersMustRise) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.pck", Filler(40, 1));
  WriteFileBytes(folder / "SET.tab", TwoByteTab);
  OpenedSet set = OpenForWriting(folder);
  for (const std::vector<PictureChange>& changes :
       {std::vector<PictureChange>{{3, Code(2, 1)}, {2, Code(2, 1)}}, std::vector<PictureChange>{{2, Code(2, 1)}, {2, Code(2, 1)}},
        std::vector<PictureChange>{{0, Code(2, 1)}}, std::vector<PictureChange>{{9, Code(2, 1)}, {5, Code(2, 1)}}})
    EXPECT_THROW(PlanPictures(set, changes), std::invalid_argument);
}

// A plan of several pictures, replaced and appended, in one write-back: the
// pair ends as one r per picture leaves it, and the set as it then stands.
TEST(WriteBack, APlanOfSeveralPicturesLeavesWhatOneReplacementPerPictureLeaves) {
  Canvas tall;
  tall.Rows = 9;
  tall.Pixels.fill(40);
  Canvas small;
  small.Rows = 1;
  small.Pixels.fill(41);
  const std::vector<std::pair<std::uint32_t, const Canvas*>> pictures = {
      {1, &small}, {3, &tall}, {4, &small}, {6, &tall}, {7, &small}};
  for (const int width : {2, 4}) {
    TempFolder together;
    TempFolder inTurn;
    for (const TempFolder* folder : {&together, &inTurn}) {
      WriteFileBytes(*folder / "SET.pck", Filler(100, 1));
      WriteFileBytes(*folder / "SET.tab", TabFile({0, 10, 35, 60, 90}, width));
    }
    OpenedSet set = OpenForWriting(together);
    std::vector<PictureChange> changes;
    for (const auto& [number, canvas] : pictures) changes.push_back({number, EncodePicture(*canvas)});
    WriteBack(set, PlanPictures(set, changes));
    for (const auto& [number, canvas] : pictures) {
      OpenedSet one = OpenForWriting(inTurn);
      WriteBack(one, ReplacePicture(one, static_cast<std::uint16_t>(number), *canvas));
    }
    EXPECT_EQ(ReadFileBytes(together / "SET.pck"), ReadFileBytes(inTurn / "SET.pck")) << width;
    EXPECT_EQ(ReadFileBytes(together / "SET.tab"), ReadFileBytes(inTurn / "SET.tab")) << width;
    EXPECT_EQ(ListFiles(together.Path()), (std::vector<std::string>{"SET.pck", "SET.tab"}));
    EXPECT_EQ(set.Index.Offsets,
              ParseIndex(ReadFileBytes(together / "SET.tab"), ReadFileBytes(together / "SET.pck").size()).Offsets);
    EXPECT_EQ(set.Index.Count, 7u);
  }
}

}  // namespace
