// The TAB file on the disk: found as names are found, rewritten in place,
// appended to where its last whole entry ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive/PictureIndex.h"
#include "support/TestFiles.h"

namespace {

SpriteFiles Set(const TempFolder& folder) { return SpriteFilesOf(folder / "SET"); }

TEST(LoadIndex, NoTabFileMakesOnePicture) {
  TempFolder folder;
  const PictureIndex index = LoadIndex(Set(folder), 1234);
  EXPECT_TRUE(index.IndexMissing);
  EXPECT_EQ(index.Offsets, (std::vector<std::uint64_t>{0, 0, 1234}));
}

TEST(LoadIndex, FolderInPlaceOfTabFileCountsAsMissing) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "SET.tab");
  EXPECT_TRUE(LoadIndex(Set(folder), 10).IndexMissing);
}

TEST(LoadIndex, FindsUpperCaseTabFile) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.TAB", {0, 0, 5, 0});
  const PictureIndex index = LoadIndex(Set(folder), 9);
  EXPECT_FALSE(index.IndexMissing);
  EXPECT_EQ(index.Count, 2u);
}

TEST(SaveIndex, CreatesTabFileWhenThereWasNone) {
  TempFolder folder;
  const PictureIndex index = LoadIndex(Set(folder), 77);
  SaveIndex(Set(folder), index, SavedIndex(index));
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), (Bytes{0, 0}));
}

TEST(SaveIndex, RewritesTheExistingFileInPlace) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.tab", {0, 0, 0x10, 0, 0x77});
  std::filesystem::create_hard_link(folder / "SET.tab", folder / "LINK.tab");
  PictureIndex index = LoadIndex(Set(folder), 40);
  index.Offsets[2] = 0x20;
  SaveIndex(Set(folder), index, SavedIndex(index));
  // The other name of the same file sees the change, cut to its new length:
  // the file was not replaced.
  EXPECT_EQ(ReadFileBytes(folder / "LINK.tab"), (Bytes{0, 0, 0x20, 0}));
}

TEST(SaveIndex, WritesAnAppendedEntryOverAStrayByteOrCreatesTheFile) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.tab", {0, 0, 0x10, 0, 0x99});
  const PictureIndex index = LoadIndex(Set(folder), 40);
  SaveIndex(Set(folder), index, AppendedEntry(index, 5, 40));
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), (Bytes{0, 0, 0x10, 0, 40, 0}));

  TempFolder empty;
  const PictureIndex missing = LoadIndex(Set(empty), 1500);
  SaveIndex(Set(empty), missing, AppendedEntry(missing, 0, 1500));
  EXPECT_EQ(ReadFileBytes(empty / "SET.tab"), (Bytes{0, 0, 0xDC, 0x05}));
}

}  // namespace
