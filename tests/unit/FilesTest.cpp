// The file layer as every system's twin of it behaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Failures.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

namespace {

TEST(FileExists, OnlyReadableRegularFiles) {
  TempFolder folder;
  WriteFileBytes(folder / "A.PCK", {1, 2, 3});
  std::filesystem::create_directory(folder / "DIR.pck");
  EXPECT_TRUE(FileExists(folder / "a.pck"));
  EXPECT_FALSE(FileExists(folder / "DIR.pck"));
  EXPECT_FALSE(FileExists(folder / "B.pck"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_EQ(ReadFileBytes(folder / "A.PCK"), (Bytes{1, 2, 3}));
}

TEST(NameTaken, AnythingUnderTheNameInAnyCase) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.TAB", {});
  std::filesystem::create_directory(folder / "DIR.tab");
  EXPECT_TRUE(NameTaken(folder / "set.tab"));
  EXPECT_TRUE(NameTaken(folder / "DIR.TAB"));
  EXPECT_FALSE(NameTaken(folder / "NEW.tab"));
  EXPECT_FALSE(NameTaken(""));
}

// A name no file can have is no file, and it fails as its open does when
// asked.
TEST(CheckNameFits, NameTooLongIsTheOpensError) {
  TempFolder folder;
  // 256 characters in one part of the path; 255 is the most a folder takes.
  std::string part(252, 'n');
  part += ".pck";
  const std::string name = folder / part;
  EXPECT_FALSE(FileExists(name));
  try {
    CheckNameFits(name);
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Code, 36);
    EXPECT_EQ(error.Operation, "open");
    EXPECT_EQ(error.Name, name);
  }
  part.erase(0, 1);
  EXPECT_NO_THROW(CheckNameFits(folder / part));
}

TEST(Files, FailuresCarryCodeOperationAndName) {
  TempFolder folder;
  const std::string name = folder / "NONE.tab";
  try {
    OpenForReading(name);
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.Code, 2);
    EXPECT_EQ(error.Operation, "open");
    EXPECT_EQ(error.Name, name);
  }

  WriteFileBytes(folder / "SHORT", {1, 2});
  FileHandle file = OpenForReading(folder / "SHORT");
  Bytes three(3);
  try {
    ReadBytes(file, three);
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.Code, ShortReadCode);
    EXPECT_EQ(error.Operation, "read");
  }
}

TEST(Files, ReserveGrowsTruncateCuts) {
  TempFolder folder;
  WriteFileBytes(folder / "F", {1, 2, 3});
  FileHandle file = OpenForUpdate(folder / "F");
  ReserveSize(file, 10);
  EXPECT_EQ(FileSize(file), 10u);
  EXPECT_EQ(ReadFileBytes(folder / "F"), (Bytes{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
  ReserveSize(file, 4);
  EXPECT_EQ(FileSize(file), 10u) << "a reserve never shrinks the file";
  TruncateAt(file, 2);
  EXPECT_EQ(FileSize(file), 2u);
  CloseFile(file);
  EXPECT_EQ(ReadFileBytes(folder / "F"), (Bytes{1, 2}));
}

TEST(Files, ReadsAndWritesAtAPosition) {
  TempFolder folder;
  WriteFileBytes(folder / "F", {1, 2, 3, 4, 5});
  FileHandle file = OpenForUpdate(folder / "F");
  WriteBytesAt(file, 3, Bytes{7, 8, 9});
  Bytes two(2);
  ReadBytesAt(file, 1, two);
  EXPECT_EQ(two, (Bytes{2, 3}));
  Bytes four(4);
  EXPECT_EQ(ReadBytesUpTo(file, 4, four), 2u);
  EXPECT_EQ(Bytes(four.begin(), four.begin() + 2), (Bytes{8, 9}));
  try {
    ReadBytesAt(file, 5, four);
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Code, ShortReadCode);
    EXPECT_EQ(error.Operation, "read");
  }
  CloseFile(file);
  EXPECT_EQ(ReadFileBytes(folder / "F"), (Bytes{1, 2, 3, 7, 8, 9}));
}

// Room set aside for a TAB file that will grow must not show in a read: an
// odd-length file grown with zero bytes would gain an entry.
TEST(Files, ReserveRoomLeavesWhatAReadSees) {
  TempFolder folder;
  WriteFileBytes(folder / "F", {0, 0, 0, 0, 4, 0, 8, 0, 5});
  FileHandle file = OpenForUpdate(folder / "F");
  ReserveRoom(file, 4096);
  EXPECT_EQ(FileSize(file), 9u);
  CloseFile(file);
  EXPECT_EQ(ReadFileBytes(folder / "F"), (Bytes{0, 0, 0, 0, 4, 0, 8, 0, 5}));
}

}  // namespace
