// Folders on every system: a listing of a folder that is not there, and
// making a folder with those above it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/Failures.h"
#include "platform/Folders.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

TEST(ListFolder, MissingFolderIsAFailedOpen) {
  TempFolder folder;
  try {
    ListFolder(folder / "NONE");
    ADD_FAILURE() << "no failure";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Code, ENOENT);
    EXPECT_EQ(error.Operation, "open");
    EXPECT_EQ(error.Name, folder / "NONE");
  }
}

TEST(MakeFolders, MakesEveryMissingFolder) {
  TempFolder folder;
  fs::create_directory(folder / "work");
  MakeFolders(folder / "work/new/UNITS/XCOM_0/");
  EXPECT_TRUE(fs::is_directory(folder / "work/new/UNITS/XCOM_0"));
  MakeFolders(folder / "work/new/UNITS/XCOM_0");
  EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{});
}

// A file where a folder belongs is mkdir's refusal, named as far as the path
// goes to it.
TEST(MakeFolders, FileInTheWayIsAFailedCreate) {
  TempFolder folder;
  fs::create_directory(folder / "work");
  WriteFileBytes(folder / "work/XCOM_0", {1});
  for (const std::string& path : {folder / "work/XCOM_0", folder / "work/XCOM_0/sub"}) {
    try {
      MakeFolders(path);
      ADD_FAILURE() << "no failure for " << path;
    } catch (const FileError& error) {
      EXPECT_EQ(error.Operation, "create");
      EXPECT_EQ(error.Name, folder / "work/XCOM_0");
      EXPECT_EQ(error.Code, EEXIST);
    }
  }
}

}  // namespace
