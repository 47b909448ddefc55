#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/Failures.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

namespace {

TEST(FindName, ExactSpellingWinsThenFirstInByteOrder) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "UNITS");
  WriteFileBytes(folder / "UNITS/XCOM_0.PCK", {1});
  EXPECT_EQ(FindName(folder / "units/xcom_0.pck"), folder / "UNITS/XCOM_0.PCK");
  EXPECT_EQ(FindName(folder / "UNITS/XCOM_0.PCK"), folder / "UNITS/XCOM_0.PCK");

  WriteFileBytes(folder / "UNITS/Xcom_0.pck", {2});
  WriteFileBytes(folder / "UNITS/xcom_0.PCK", {3});
  EXPECT_EQ(FindName(folder / "UNITS/xcom_0.PCK"), folder / "UNITS/xcom_0.PCK");
  EXPECT_EQ(FindName(folder / "units/XCOM_0.pck"), folder / "UNITS/XCOM_0.PCK");
}

TEST(FindName, UnmatchedPartsStayAsWritten) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "Sprites");
  EXPECT_EQ(FindName(folder / "SPRITES/new.bmp"), folder / "Sprites/new.bmp");
  EXPECT_EQ(FindName(folder / "missing/new.bmp"), folder / "missing/new.bmp");
  EXPECT_EQ(FindName(""), "");
}

// The lookup keeps what it read of a folder; each change made between two
// lookups shows in the second.
TEST(FindName, SeesEveryChangeOfAFolderItHasRead) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "UNITS");
  WriteFileBytes(folder / "UNITS/A.PCK", {1});
  EXPECT_EQ(FindName(folder / "UNITS/a.pck"), folder / "UNITS/A.PCK");

  FileHandle created = CreateFile(folder / "UNITS/New.bmp");
  CloseFile(created);
  EXPECT_EQ(FindName(folder / "UNITS/NEW.BMP"), folder / "UNITS/New.bmp");

  std::filesystem::rename(folder / "UNITS/A.PCK", folder / "UNITS/B.PCK");
  EXPECT_EQ(FindName(folder / "UNITS/b.pck"), folder / "UNITS/B.PCK");
  EXPECT_EQ(FindName(folder / "UNITS/a.pck"), folder / "UNITS/a.pck");

  // A folder removed and made anew under the same name is a new folder.
  std::filesystem::remove_all(folder / "UNITS");
  std::filesystem::create_directory(folder / "UNITS");
  WriteFileBytes(folder / "UNITS/C.PCK", {2});
  EXPECT_EQ(FindName(folder / "UNITS/c.pck"), folder / "UNITS/C.PCK");
}

// Lookups in many folders, each folder again after all the others, find the
// same names, and the folders kept open stay few.
TEST(FindName, ManyFoldersStayRightAndFewStayOpen) {
  TempFolder folder;
  constexpr int Folders = 40;
  // Built by appending: GCC 12 at -O3 takes "D" + std::to_string(i) for an
  // overlapping copy (-Wrestrict).
  const auto folderName = [](int i) {
    std::string text = "D";
    text += std::to_string(i);
    return text;
  };
  const auto name = [&](int i, const std::string& file) { return folder / (folderName(i) + "/" + file); };
  for (int i = 0; i < Folders; ++i) {
    std::filesystem::create_directory(folder / folderName(i));
    WriteFileBytes(name(i, "PIC.PCK"), {1});
  }
  const auto openDescriptors = [] {
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return std::distance(begin(fds), end(fds));
  };
  const auto before = openDescriptors();
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < Folders; ++i) EXPECT_EQ(FindName(name(i, "pic.pck")), name(i, "PIC.PCK")) << round << " " << i;
  EXPECT_LT(openDescriptors() - before, Folders / 2);
}

TEST(CreateFile, EmptiesAnExistingFileOfAnyCase) {
  TempFolder folder;
  WriteFileBytes(folder / "SPRIT001.BMP", Bytes(10, 1));
  FileHandle file = CreateFile(folder / "SPRIT001.bmp");
  WriteBytes(file, Bytes{7});
  CloseFile(file);
  EXPECT_EQ(ReadFileBytes(folder / "SPRIT001.BMP"), Bytes{7});
  EXPECT_FALSE(PathExists(folder / "SPRIT001.bmp"));
}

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

TEST(NameTaken, AnythingUnderTheNameInAnyCase) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.TAB", {});
  std::filesystem::create_directory(folder / "DIR.tab");
  std::filesystem::create_symlink(folder / "NOWHERE", folder / "LINK.tab");
  EXPECT_TRUE(NameTaken(folder / "set.tab"));
  EXPECT_TRUE(NameTaken(folder / "DIR.TAB"));
  EXPECT_TRUE(NameTaken(folder / "LINK.tab"));
  EXPECT_FALSE(NameTaken(folder / "NEW.tab"));
  EXPECT_FALSE(NameTaken(""));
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
  try {
    WriteBytes(file, three);
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.Code, 9);  // not open for writing
    EXPECT_EQ(error.Operation, "write");
  }
}

TEST(Files, ReserveGrowsTruncateCuts) {
  TempFolder folder;
  WriteFileBytes(folder / "F", {1, 2, 3});
  FileHandle file = OpenForUpdate(folder / "F");
  ReserveSize(file, 10);
  EXPECT_EQ(FileSize(file), 10u);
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

TEST(Files, RemoveFileFindsAnyCaseAndForgetsTheName) {
  TempFolder folder;
  FileHandle created = CreateFile(folder / "SET.PCK-JOURNAL");
  CloseFile(created);
  EXPECT_EQ(FindName(folder / "set.pck-journal"), folder / "SET.PCK-JOURNAL");
  RemoveFile(folder / "set.pck-journal");
  EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{});
  // The folder's listing read before the removal no longer holds.
  EXPECT_EQ(FindName(folder / "set.pck-journal"), folder / "set.pck-journal");
  try {
    RemoveFile(folder / "set.pck-journal");
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.Code, ENOENT);
    EXPECT_EQ(error.Operation, "remove");
    EXPECT_EQ(error.Name, folder / "set.pck-journal");
  }
}

}  // namespace
