// The POSIX file layer's own side: names looked up without regard to case
// in the folders (FolderListings), and the system's error numbers as POSIX
// gives them.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/Failures.h"
#include "platform/Files.h"
#include "platform/posix/FolderNames.h"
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

// The spellings of one name in a folder, each made by its own program; the
// name asked for; the one found. Upper-case letters come before lower-case
// ones, so the name all in upper case is the first of its spellings.
TEST(FindName, PicksTheSpellingInEveryFolderOfFew) {
  struct Case {
    std::vector<std::string> Standing;
    std::string Asked;
    std::string Found;
  };
  const std::vector<Case> cases = {
      {{"a.pck", "A.PCK", "A.pck"}, "a.Pck", "A.PCK"},
      {{"a.pck", "A.PCK", "A.pck"}, "A.pck", "A.pck"},
      {{"A.pck", "a.PCK"}, "a.pck", "A.pck"},
      {{"a.PCK", "a.pCk"}, "A.PCK", "a.PCK"},
      {{"x\xC3\x89.pck"}, "X\xC3\xA9.PCK", "X\xC3\xA9.PCK"},  // only ASCII letters have a case
      {{"x\xC3\x89.pck"}, "X\xC3\x89.PCK", "x\xC3\x89.pck"},
      {{"SPRIT001.BMP"}, "sprit001.bmp", "SPRIT001.BMP"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    for (const std::string& name : c.Standing) WriteFileBytes(folder / name, {1});
    EXPECT_EQ(FindName(folder / c.Asked), folder / c.Found) << c.Asked;
  }
}

// A folder's names as the lookup keeps them: the exact spelling first, else
// the first in byte order of those that differ only in the case of ASCII
// letters, also among thousands and after names are taken out.
TEST(FolderNames, FindsEachSpellingAmongManyAndForgetsWhatIsRemoved) {
  FolderNames names;
  EXPECT_EQ(names.Spelling("a"), "");
  for (int i = 0; i < 3000; ++i) {
    std::string name = "Pic";
    name += std::to_string(i);
    name += ".BMP";
    names.Add(name);
  }
  names.Add("pic7.bmp");
  names.Add("PIC7.Bmp");
  names.Add("x.pck");
  EXPECT_EQ(names.Spelling("PIC1234.bmp"), "Pic1234.BMP");
  EXPECT_EQ(names.Spelling("pic2999.bmp"), "Pic2999.BMP");
  EXPECT_EQ(names.Spelling("pic3000.bmp"), "");
  EXPECT_EQ(names.Spelling("pic7.bmp"), "pic7.bmp");
  EXPECT_EQ(names.Spelling("PIC7.BMP"), "PIC7.Bmp");
  EXPECT_EQ(names.Spelling("X.PCK"), "x.pck");
  EXPECT_EQ(names.Spelling("x.pc"), "");

  EXPECT_TRUE(names.Remove("PIC7.Bmp"));
  EXPECT_FALSE(names.Remove("PIC7.Bmp"));
  EXPECT_FALSE(names.Remove("x.PCK")) << "only the exact spelling is taken out";
  EXPECT_EQ(names.Spelling("PIC7.BMP"), "Pic7.BMP");
  EXPECT_TRUE(names.Remove("x.pck"));
  EXPECT_EQ(names.Spelling("x.pck"), "");
  names.Clear();
  EXPECT_EQ(names.Spelling("Pic1.BMP"), "");
  names.Add("Pic1.BMP");
  EXPECT_EQ(names.Spelling("pic1.bmp"), "Pic1.BMP");
}

// x trusts the listing of the folder it writes into: the files the program
// creates there are found in it, one another program adds in another case
// is not, and neither is anything in another folder changed.
TEST(TrustFolderListing, SeesTheProgramsOwnFilesOnly) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "UNITS");
  std::filesystem::create_directory(folder / "OTHER");
  WriteFileBytes(folder / "UNITS/OLD.BMP", {1});
  TrustFolderListing(folder / "units/XCOM_001.bmp");

  FileHandle created = CreateFile(folder / "units/XCOM_001.bmp");
  CloseFile(created);
  EXPECT_EQ(FindName(folder / "units/xcom_001.BMP"), folder / "UNITS/XCOM_001.bmp");
  EXPECT_EQ(FindName(folder / "units/old.bmp"), folder / "UNITS/OLD.BMP");

  WriteFileBytes(folder / "UNITS/XCOM_002.BMP", {2});
  EXPECT_EQ(FindName(folder / "units/XCOM_002.bmp"), folder / "UNITS/XCOM_002.bmp");
  FileHandle second = CreateFile(folder / "units/XCOM_002.bmp");
  CloseFile(second);
  EXPECT_EQ(ListFiles(folder / "UNITS"), (std::vector<std::string>{"OLD.BMP", "XCOM_001.bmp", "XCOM_002.BMP", "XCOM_002.bmp"}));

  // A folder not trusted sees the same change.
  WriteFileBytes(folder / "OTHER/A.bmp", {1});
  EXPECT_EQ(FindName(folder / "OTHER/a.bmp"), folder / "OTHER/A.bmp");
  WriteFileBytes(folder / "OTHER/B.BMP", {2});
  EXPECT_EQ(FindName(folder / "OTHER/b.bmp"), folder / "OTHER/B.BMP");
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

TEST(NameTaken, ALinkToNothingTakesTheName) {
  TempFolder folder;
  std::filesystem::create_symlink(folder / "NOWHERE", folder / "LINK.tab");
  EXPECT_TRUE(NameTaken(folder / "LINK.tab"));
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

TEST(Files, WriteToAFileOpenForReadingIsItsError) {
  TempFolder folder;
  WriteFileBytes(folder / "SHORT", {1, 2});
  FileHandle file = OpenForReading(folder / "SHORT");
  try {
    WriteBytes(file, Bytes{3});
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.Code, EBADF);  // not open for writing
    EXPECT_EQ(error.Operation, "write");
  }
}

}  // namespace
