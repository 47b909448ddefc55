// Folders on POSIX systems: what a listing calls each entry, links among
// them, and names matched without regard to case as files' are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/Failures.h"
#include "platform/Folders.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::pair<std::string, EntryKind>> Sorted(const std::vector<FolderEntry>& entries) {
  std::vector<std::pair<std::string, EntryKind>> sorted;
  for (const FolderEntry& entry : entries) sorted.emplace_back(entry.Name, entry.Kind);
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// A link to a file is the file; a link to a folder is not entered, so that
// a walk never comes back to where it started.
TEST(ListFolder, LinksToFoldersAreNotFolders) {
  TempFolder folder;
  fs::create_directory(folder / "GAME");
  fs::create_directory(folder / "GAME/UNITS");
  WriteFileBytes(folder / "GAME/A.PCK", {1});
  fs::create_symlink(folder / "GAME/A.PCK", folder / "GAME/B.PCK");
  fs::create_directory_symlink(folder / "GAME", folder / "GAME/UNITS/UP");
  fs::create_symlink(folder / "GAME/MISSING", folder / "GAME/BROKEN.PCK");
  EXPECT_EQ(Sorted(ListFolder(folder / "GAME")),
            (std::vector<std::pair<std::string, EntryKind>>{{"A.PCK", EntryKind::File},
                                                             {"B.PCK", EntryKind::File},
                                                             {"BROKEN.PCK", EntryKind::Other},
                                                             {"UNITS", EntryKind::Folder}}));
  EXPECT_EQ(Sorted(ListFolder(folder / "game/units")),
            (std::vector<std::pair<std::string, EntryKind>>{{"UP", EntryKind::Other}}));
  EXPECT_TRUE(IsFolder(folder / "GAME/UNITS/UP"));
  EXPECT_TRUE(IsFolder(folder / "game"));
  EXPECT_FALSE(IsFolder(folder / "GAME/A.PCK"));
  EXPECT_FALSE(IsFolder(""));
}

// A folder that stands in another case is taken; the new ones are spelled
// as asked.
TEST(MakeFolders, TakesAFolderThatStandsInAnotherCase) {
  TempFolder folder;
  fs::create_directory(folder / "Work");
  MakeFolders(folder / "work/UNITS/XCOM_0/");
  EXPECT_TRUE(fs::is_directory(folder / "Work/UNITS/XCOM_0"));
  EXPECT_FALSE(fs::exists(folder / "work"));
  MakeFolders(folder / "WORK//UNITS/XCOM_0");
  EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{});
}

}  // namespace
