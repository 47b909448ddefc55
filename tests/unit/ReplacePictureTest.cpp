#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "archive/ReplacePicture.h"
#include "archive/WriteBack.h"
#include "base/Failures.h"
#include "support/CaseName.h"
#include "support/TestFiles.h"

namespace {

// A canvas of opaque pixels: its code is 32 * rows + 2 bytes long.
Canvas Opaque(int rows, std::uint8_t value = 9) {
  Canvas canvas;
  canvas.Rows = static_cast<std::uint8_t>(rows);
  canvas.Pixels.fill(value);
  return canvas;
}

Bytes Tab(const std::vector<std::uint64_t>& offsets, int width) { return TabFile(offsets, width); }

OpenedSet OpenForReplace(const SpriteFiles& files) {
  return OpenSet(files, SetUse::Write, [](SetNotice, const std::string&) { ADD_FAILURE() << "a notice"; });
}

struct Set {
  explicit Set(std::size_t pckSize, std::optional<Bytes> tab) {
    WriteFileBytes(folder / "SET.pck", Filler(pckSize, 1));
    if (tab) WriteFileBytes(folder / "SET.tab", *tab);
  }
  SpriteFiles Files() const { return SpriteFilesOf(folder / "SET"); }
  std::uint64_t PckSize() const { return ReadFileBytes(folder / "SET.pck").size(); }
  PictureIndex Index() const { return LoadIndex(Files(), PckSize()); }
  OpenedSet Open() const { return OpenForReplace(Files()); }
  PictureIndex Replace(std::uint16_t number, const Canvas& canvas) {
    OpenedSet opened = Open();
    WriteBack(opened, ReplacePicture(opened, number, canvas));
    return opened.Index;
  }

  TempFolder folder;
};

// The plan holds the index afterwards; the set is left as the pair stands
// once the plan has run.
TEST(ReplacePicture, PlansTheIndexWithTheOffsetsAfterThePictureShifted) {
  Set set(40, Tab({0, 10, 20, 30}, 2));
  OpenedSet opened = set.Open();
  const WriteBackPlan plan = ReplacePicture(opened, 2, Opaque(1));
  EXPECT_EQ(plan.After.Offsets, (std::vector<std::uint64_t>{0, 0, 10, 44, 54, 64}));
  EXPECT_EQ(plan.After.Count, 4u);
  EXPECT_EQ(opened.Index.Offsets, (std::vector<std::uint64_t>{0, 0, 10, 20, 30, 40})) << "nothing changed yet";
  EXPECT_EQ(ReadFileBytes(set.folder / "SET.pck"), Filler(40, 1)) << "nothing changed yet";
  WriteBack(opened, plan);
  EXPECT_EQ(opened.Index.Offsets, plan.After.Offsets);
  EXPECT_EQ(PckSizeOf(opened), 64u);
  ASSERT_TRUE(opened.Tab && opened.Tab->File);
  EXPECT_EQ(opened.Tab->Size, 8u);
  EXPECT_EQ(opened.Tab->Bytes, Tab({0, 10, 44, 54}, 2));
}

// The index the set is left with is the one the next command reads from
// the pair.
TEST(ReplacePicture, AppendLeavesTheSetWithTheIndexOfTheNewPicture) {
  for (const std::optional<Bytes>& tab : {std::optional<Bytes>(Tab({0, 10, 20, 30}, 2)),
                                          std::optional<Bytes>(Tab({0, 10, 20, 30}, 4)), std::optional<Bytes>()}) {
    Set set(40, tab);
    const PictureIndex index = set.Replace(9, Opaque(1));
    const PictureIndex read = set.Index();
    EXPECT_EQ(index.Offsets, read.Offsets);
    EXPECT_EQ(index.Count, read.Count);
    EXPECT_FALSE(index.IndexMissing);
  }
  Set set(40, Tab({0, 10, 20, 30}, 2));
  set.Replace(9, Opaque(1));
  EXPECT_EQ(ReadFileBytes(set.folder / "SET.tab"), Tab({0, 10, 20, 30, 40}, 2));
}

// Lower-numbered pictures stay where they are: they need only start at or
// before the picture replaced, in any order among themselves.
TEST(ReplacePicture, LowerPicturesNeedOnlyStartBeforeIt) {
  Set set(40, Tab({0, 20, 10, 20, 30}, 2));
  set.Replace(4, Opaque(1));
  EXPECT_EQ(ReadFileBytes(set.folder / "SET.tab"), Tab({0, 20, 10, 20, 54}, 2));
  EXPECT_EQ(set.PckSize(), 64u);
}

// 4-byte entries carry the whole offset, also where the PCK file grows past
// 65,535 bytes, and read back as they were written.
TEST(ReplacePicture, FourByteEntriesCarryOffsetsPast65535) {
  for (const std::size_t pckSize : {65500u, 65600u}) {
    Set set(pckSize, Tab({0, 100, 65490}, 4));
    set.Replace(1, Opaque(5));  // 162 bytes in place of 100
    EXPECT_EQ(ReadFileBytes(set.folder / "SET.tab"), Tab({0, 162, 65552}, 4)) << pckSize;
    const PictureIndex again = set.Index();
    EXPECT_EQ(again.Offsets, (std::vector<std::uint64_t>{0, 0, 162, 65552, pckSize + 62}));
  }
}

// What a refused write-back ends with.
struct Refusal {
  int number = 0;            // numbered error, or 0 for a failed file operation
  std::string text;          // its text, or the operation
  int code = 0;              // code of the failed operation
};

struct RefusalCase {
  const char* Name;
  std::size_t pckSize;
  std::optional<Bytes> tab;  // none: no TAB file; empty: a folder in its place
  std::uint16_t number;
  int rows;
  Refusal refusal;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

class ReplaceRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReplaceRefusalTest, RefusesBeforeAnythingChanges) {
  const RefusalCase& c = GetParam();
  TempFolder folder;
  const Bytes pck = Filler(c.pckSize, 1);
  WriteFileBytes(folder / "SET.pck", pck);
  if (c.tab && c.tab->empty()) std::filesystem::create_directory(folder / "SET.tab");
  if (c.tab && !c.tab->empty()) WriteFileBytes(folder / "SET.tab", *c.tab);
  OpenedSet opened = OpenForReplace(SpriteFilesOf(folder / "SET"));
  ASSERT_EQ(PckSizeOf(opened), c.pckSize);

  try {
    WriteBack(opened, ReplacePicture(opened, c.number, Opaque(c.rows)));
    ADD_FAILURE() << "not refused";
  } catch (const NumberedError& error) {
    EXPECT_EQ(static_cast<int>(error.Number), c.refusal.number);
    EXPECT_EQ(error.Text, c.refusal.text);
  } catch (const FileError& error) {
    EXPECT_EQ(c.refusal.number, 0);
    EXPECT_EQ(error.Operation, c.refusal.text);
    EXPECT_EQ(error.Code, c.refusal.code);
    EXPECT_EQ(error.Name, folder / "SET.tab");
  }
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), pck);
  if (!c.tab)
    EXPECT_FALSE(PathExists(folder / "SET.tab"));
  else if (c.tab->empty())
    EXPECT_TRUE(std::filesystem::is_directory(folder / "SET.tab"));
  else
    EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), *c.tab);
}

const Bytes Folder{};
// Start offsets of a file of 65,600 bytes: growing a picture before the last
// by 6 bytes or more puts the last start past 65,535.
const Bytes NearTheLimit = Tab({0, 100, 200, 65530}, 2);

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceRefusalTest,
    ::testing::Values(
        // Number 0 is refused first, whatever else is wrong.
        RefusalCase{"NumberZero", 30, Tab({0, 20, 10}, 2), 0, 1, {5, "0"}},
        RefusalCase{"NumberZeroWithFolderForTab", 30, Folder, 0, 1, {5, "0"}},
        RefusalCase{"NextOffsetBelowOwn", 30, Tab({0, 20, 10}, 2), 2, 1, {10, "2"}},
        // A lower-numbered picture that lies after the one replaced would
        // move under its unchanged offset: the first such is named.
        RefusalCase{"LowerPictureLiesAfterIt", 40, Tab({0, 20, 10, 30}, 2), 3, 1, {10, "2"}},
        RefusalCase{"LowerPictureLiesAfterItBeforeLaterDamage", 40, Tab({0, 8, 12, 2, 50}, 2), 4, 1, {10, "2"}},
        // The first damaged picture from the number on is named.
        RefusalCase{"RangePastTheEnd", 30, Tab({0, 10, 40}, 2), 1, 1, {10, "2"}},
        RefusalCase{"LastPictureStartsPastTheEnd", 30, Tab({0, 10, 31}, 2), 3, 1, {10, "3"}},
        RefusalCase{"DamageBeforeTooBig", 65600, Tab({0, 100, 200, 65530, 65000}, 2), 1, 5, {10, "4"}},
        RefusalCase{"TwoByteEntryTooBig", 65600, NearTheLimit, 1, 5, {11, ""}},
        RefusalCase{"TwoByteEntryTooBigFromTheMiddle", 65600, NearTheLimit, 2, 5, {11, ""}},
        RefusalCase{"AppendTooBigForTwoByteEntries", 65536, Tab({0, 100}, 2), 3, 1, {11, ""}},
        RefusalCase{"AppendTooBigForANewTab", 65536, std::nullopt, 2, 1, {11, ""}},
        RefusalCase{"TooBigBeforeUnwritable", 65536, Folder, 2, 1, {11, ""}},
        // A folder where the TAB file should be: the index was built without it.
        RefusalCase{"FolderForTabOnReplace", 30, Folder, 1, 1, {0, "open", EISDIR}},
        RefusalCase{"FolderForTabOnAppend", 30, Folder, 2, 1, {0, "open", EISDIR}}),
    CaseName{});

// A TAB file holds 32-bit offsets at most: a write-back that needs one
// beyond is refused before anything changes, however large the PCK file is
// (its size is handed in, so these files stay small).
TEST(ReplacePicture, OffsetsBeyond32BitsAreTooBigForAnyTabFile) {
  constexpr std::uint64_t past32Bits = (std::uint64_t{1} << 32) + 100;
  struct Case {
    const char* Name;
    Bytes Tab;
    std::uint16_t Number;
  };
  for (const Case& c : {Case{"append", Tab({0, 10}, 4), 3}, Case{"shift", Tab({0, 10, 0xFFFFFFF0}, 4), 1}}) {
    Set set(40, c.Tab);
    OpenedSet opened = set.Open();
    opened.Index = LoadIndex(set.Files(), past32Bits);
    try {
      WriteBack(opened, ReplacePicture(opened, c.Number, Opaque(1)));
      ADD_FAILURE() << c.Name << ": not refused";
    } catch (const NumberedError& error) {
      EXPECT_EQ(error.Number, ErrorNumber::PckTooBigForTab) << c.Name;
    }
    EXPECT_EQ(ReadFileBytes(set.folder / "SET.pck"), Filler(40, 1)) << c.Name;
    EXPECT_EQ(ReadFileBytes(set.folder / "SET.tab"), c.Tab) << c.Name;
  }
}

TEST(ReplacePicture, LargestTwoByteEntryStillFits) {
  Set set(65535, Tab({0, 100}, 2));
  set.Replace(3, Opaque(1));
  EXPECT_EQ(ReadFileBytes(set.folder / "SET.tab"), Tab({0, 100, 65535}, 2));
  EXPECT_EQ(set.PckSize(), 65535u + 34u);
}

}  // namespace
