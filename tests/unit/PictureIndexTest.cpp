#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "archive/PictureIndex.h"
#include "platform/Failures.h"
#include "support/TestFiles.h"

namespace {

struct LoadCase {
  const char* name;
  Bytes tab;
  std::uint64_t pckSize;
  std::vector<std::uint32_t> offsets;  // Offsets[1] .. Offsets[Count + 1]
  bool wide;
  bool longEntries;
};

class LoadIndexTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadIndexTest, ReadsOffsetsAndWidth) {
  const LoadCase& c = GetParam();
  TempFolder folder;
  WriteFileBytes(folder / "SET.tab", c.tab);
  const PictureIndex index = LoadIndex(folder / "SET", c.pckSize);
  EXPECT_FALSE(index.IndexMissing);
  EXPECT_EQ(index.Count, c.offsets.size() - 1);
  EXPECT_EQ(std::vector<std::uint32_t>(index.Offsets.begin() + 1, index.Offsets.end()), c.offsets);
  EXPECT_EQ(index.WideEntries, c.wide);
  EXPECT_EQ(index.LongEntries, c.longEntries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadIndexTest,
    ::testing::Values(
        LoadCase{"Empty", {}, 500, {0, 500}, false, false},
        LoadCase{"OneByte", {7}, 500, {0, 500}, false, false},
        LoadCase{"TwoBytes", {0, 0}, 500, {0, 500}, false, false},
        LoadCase{"ThreeBytes", {0, 0, 9}, 500, {0, 500}, false, false},
        LoadCase{"TwoByteEntries", {0, 0, 0xE0, 0x01, 0xC0, 0x03}, 1500, {0, 480, 960, 1500}, false, false},
        LoadCase{"FirstEntryIgnored", {9, 9, 0xE0, 0x01}, 1500, {0, 480, 1500}, false, false},
        LoadCase{"OddLengthIgnoresLastByte", {0, 0, 0xE0, 0x01, 0x55}, 1500, {0, 480, 1500}, false, false},
        LoadCase{"FourByteEntries", {0, 0, 0, 0, 0xE0, 0x01, 0, 0, 0xC0, 0x03, 0, 0}, 1500, {0, 480, 960, 1500}, true,
                 false},
        LoadCase{"ZeroSecondEntryMeansFourBytes", {0, 0, 0, 0, 0x20, 0x00}, 100, {0, 32, 100}, true, false},
        // A small PCK file reads every word; a non-zero high word is an offset of its own.
        LoadCase{"SmallFileReadsHighWords", {0, 0, 0, 0, 0x10, 0, 1, 0}, 60000, {0, 16, 1, 60000}, true, false},
        // Over 65,535 bytes, 4-byte entries are 32-bit offsets and the end is the whole size.
        LoadCase{"LongEntries", {0, 0, 0, 0, 0x40, 0x9C, 0, 0, 0xD0, 0x01, 1, 0, 0, 0}, 70000, {0, 40000, 66000, 70000},
                 true, true},
        LoadCase{"LargeFileWithTwoByteEntries", {0, 0, 0x40, 0x9C, 0x10, 0x27}, 70000, {0, 40000, 10000, 70000}, false,
                 false}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(LoadIndex, NoTabFileMakesOnePicture) {
  TempFolder folder;
  const PictureIndex index = LoadIndex(folder / "SET", 1234);
  EXPECT_TRUE(index.IndexMissing);
  EXPECT_FALSE(index.WideEntries);
  EXPECT_EQ(index.Count, 1u);
  EXPECT_EQ(index.Offsets, (std::vector<std::uint32_t>{0, 0, 1234}));
}

TEST(LoadIndex, FolderInPlaceOfTabFileCountsAsMissing) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "SET.tab");
  EXPECT_TRUE(LoadIndex(folder / "SET", 10).IndexMissing);
}

TEST(LoadIndex, FindsUpperCaseTabFile) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.TAB", {0, 0, 5, 0});
  const PictureIndex index = LoadIndex(folder / "SET", 9);
  EXPECT_FALSE(index.IndexMissing);
  EXPECT_EQ(index.Count, 2u);
}

TEST(LoadIndex, ManyPicturesHaveNoLimit) {
  TempFolder folder;
  Bytes tab;
  for (int k = 0; k < 1500; ++k) tab.insert(tab.end(), {static_cast<std::uint8_t>(k * 2), static_cast<std::uint8_t>((k * 2) >> 8)});
  WriteFileBytes(folder / "SET.tab", tab);
  const PictureIndex index = LoadIndex(folder / "SET", 3000);
  EXPECT_EQ(index.Count, 1500u);
  EXPECT_EQ(index.Offsets[1500], 2998u);
  EXPECT_EQ(index.Offsets[1501], 3000u);
}

TEST(SaveIndex, WritesTheWidthThatWasRead) {
  TempFolder folder;
  const Bytes wide = {0, 0, 0, 0, 0xE0, 0x01, 0, 0, 0xC0, 0x03, 0, 0};
  WriteFileBytes(folder / "SET.tab", wide);
  SaveIndex(folder / "SET", LoadIndex(folder / "SET", 1500));
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), wide);

  WriteFileBytes(folder / "SET.tab", {0, 0, 0xE0, 0x01, 0x77});
  SaveIndex(folder / "SET", LoadIndex(folder / "SET", 1500));
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), (Bytes{0, 0, 0xE0, 0x01}));
}

TEST(SaveIndex, WideEntriesCarryFullOffsets) {
  TempFolder folder;
  PictureIndex index;
  index.Count = 2;
  index.Offsets = {0, 0, 70000, 80000};
  index.WideEntries = true;
  WriteFileBytes(folder / "SET.tab", {});
  SaveIndex(folder / "SET", index);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), (Bytes{0, 0, 0, 0, 0x70, 0x11, 1, 0}));
}

TEST(SaveIndex, CreatesTabFileWhenThereWasNone) {
  TempFolder folder;
  SaveIndex(folder / "SET", LoadIndex(folder / "SET", 77));
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), (Bytes{0, 0}));
}

TEST(SaveIndex, RewritesTheExistingFileInPlace) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.tab", {0, 0, 0x10, 0});
  std::filesystem::create_hard_link(folder / "SET.tab", folder / "LINK.tab");
  PictureIndex index = LoadIndex(folder / "SET", 40);
  index.Offsets[2] = 0x20;
  SaveIndex(folder / "SET", index);
  // The other name of the same file sees the change: the file was not replaced.
  EXPECT_EQ(ReadFileBytes(folder / "LINK.tab"), (Bytes{0, 0, 0x20, 0}));
}

struct AppendCase {
  const char* name;
  std::optional<Bytes> tab;
  std::uint64_t pckSize;
  std::uint32_t offset;
  Bytes expected;
};

class AppendIndexEntryTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendIndexEntryTest, WritesAfterTheLastWholeEntry) {
  const AppendCase& c = GetParam();
  TempFolder folder;
  if (c.tab) WriteFileBytes(folder / "SET.tab", *c.tab);
  const PictureIndex index = LoadIndex(folder / "SET", c.pckSize);
  AppendIndexEntry(folder / "SET", index, c.offset);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), c.expected);
  const PictureIndex after = LoadIndex(folder / "SET", c.pckSize + 10);
  EXPECT_EQ(after.Count, index.Count + 1);
  EXPECT_EQ(after.Offsets[after.Count], c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendIndexEntryTest,
    ::testing::Values(AppendCase{"NoTabFile", std::nullopt, 1500, 1500, {0, 0, 0xDC, 0x05}},
                      AppendCase{"EmptyTabFile", Bytes{}, 1500, 1500, {0, 0, 0xDC, 0x05}},
                      AppendCase{"OneByteTabFile", Bytes{9}, 1500, 1500, {0, 0, 0xDC, 0x05}},
                      AppendCase{"TwoByteEntries", Bytes{0, 0, 0x10, 0}, 40, 40, {0, 0, 0x10, 0, 40, 0}},
                      AppendCase{"OverStrayByte", Bytes{0, 0, 0x10, 0, 0x99}, 40, 40, {0, 0, 0x10, 0, 40, 0}},
                      AppendCase{"FourByteEntries", Bytes{0, 0, 0, 0, 0x10, 0, 0, 0}, 40, 40,
                                 {0, 0, 0, 0, 0x10, 0, 0, 0, 40, 0, 0, 0}},
                      AppendCase{"LongEntriesOverStrayBytes", Bytes{0, 0, 0, 0, 0x10, 0, 1, 0, 0x99, 0x99}, 70000, 70000,
                                 {0, 0, 0, 0, 0x10, 0, 1, 0, 0x70, 0x11, 1, 0}}),
    [](const auto& testCase) { return testCase.param.name; });

}  // namespace
