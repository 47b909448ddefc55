// The files the program writes besides the pair, and what it opens the pair
// by, on POSIX systems: a link, a pipe, a folder or a device at an output
// name refuses at the create and is not written through, without waiting;
// the copy of the old TAB file is a new file with the TAB file's bits; the
// set's files open without waiting on a pipe and know the file they are.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "base/Failures.h"
#include "platform/Files.h"
#include "support/CaseName.h"
#include "support/PlantedNames.h"
#include "support/TestFiles.h"

namespace {

// The error of the create where each planting stands.
int CreateCode(const Planting& planting) {
  if (planting.Name.starts_with("Link")) return LinkCode;
  return planting.Name == "Folder" ? EISDIR : NotAFileCode;
}

class PlantedOutputTest : public ::testing::TestWithParam<Planting> {};

TEST_P(PlantedOutputTest, RefusesAtTheCreateAndWritesNothingThroughIt) {
  const Planting& c = GetParam();
  if (c.NeedsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root makes a device";
  TempFolder folder;
  TempFolder elsewhere;
  const Bytes outside = {'k', 'e', 'e', 'p'};
  WriteFileBytes(elsewhere / "profile", outside);
  WriteFileBytes(folder / "SET.tab", {0, 0, 9, 0});
  FileHandle tab = OpenForReading(folder / "SET.tab");
  for (const auto& create : {std::function<FileHandle(const std::string&)>(CreateOutputFile),
                             std::function<FileHandle(const std::string&)>(
                                 [&tab](const std::string& name) { return CreateFreshFile(name, tab); })}) {
    TempFolder place;
    const std::string name = place / "OUT001.bmp";
    c.Plant(name, elsewhere / "profile");
    const auto type = std::filesystem::symlink_status(name).type();
    try {
      create(name);
      ADD_FAILURE() << "not refused";
    } catch (const FileError& error) {
      EXPECT_EQ(error.Code, CreateCode(c));
      EXPECT_EQ(error.Operation, "create");
      EXPECT_EQ(error.Name, name);
    }
    EXPECT_EQ(std::filesystem::symlink_status(name).type(), type) << "what stands there stays";
    EXPECT_EQ(ReadFileBytes(elsewhere / "profile"), outside);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedOutputTest, ::testing::ValuesIn(Plantings()), CaseName());

TEST(CreateOutputFile, MakesANewFileOrEmptiesARegularOneInAnyCase) {
  TempFolder folder;
  WriteFileBytes(folder / "OLD.BMP", {9, 9, 9, 9});
  std::filesystem::create_hard_link(folder / "OLD.BMP", folder / "OTHER.BMP");
  FileHandle made = CreateOutputFile(folder / "NEW.bmp");
  WriteBytes(made, Bytes{1, 2});
  CloseFile(made);
  EXPECT_EQ(ReadFileBytes(folder / "NEW.bmp"), (Bytes{1, 2}));

  // A file of the name but for case is the one emptied (and a hard link to
  // it sees the new bytes: it is written where it stands).
  FileHandle emptied = CreateOutputFile(folder / "old.bmp");
  WriteBytes(emptied, Bytes{5});
  CloseFile(emptied);
  EXPECT_EQ(ListFiles(folder.Path()), (std::vector<std::string>{"NEW.bmp", "OLD.BMP", "OTHER.BMP"}));
  EXPECT_EQ(ReadFileBytes(folder / "OTHER.BMP"), (Bytes{5}));
}

// The copy of the old TAB file is made new: another name of the earlier
// copy keeps it, and the new one has the TAB file's bits, whatever the
// process's mask.
TEST(CreateFreshFile, ReplacesARegularFileWithANewOneOfTheBitsOfLike) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.tab", {0, 0, 9, 0});
  ASSERT_EQ(::chmod((folder / "SET.tab").c_str(), 0640), 0);
  WriteFileBytes(folder / "SET.tab-old", {7, 7, 7});
  ASSERT_EQ(::chmod((folder / "SET.tab-old").c_str(), 0444), 0);
  std::filesystem::create_hard_link(folder / "SET.tab-old", folder / "BACKUP");
  FileHandle tab = OpenForReading(folder / "SET.tab");
  const mode_t mask = ::umask(0);
  FileHandle copy = CreateFreshFile(folder / "SET.tab-old", tab);
  ::umask(mask);
  WriteBytes(copy, Bytes{0, 0, 9, 0});
  CloseFile(copy);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab-old"), (Bytes{0, 0, 9, 0}));
  EXPECT_EQ(ReadFileBytes(folder / "BACKUP"), (Bytes{7, 7, 7}));
  struct stat info {};
  ASSERT_EQ(::stat((folder / "SET.tab-old").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A pipe at the name of a file of the set opens without a writer at its
// other end, and shows as no regular file.
TEST(OpenWithoutWaiting, APipeOpensAtOnceAndIsNoRegularFile) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "SET.pck").c_str(), 0666), 0);
  for (const bool update : {false, true}) {
    FileHandle pipe = OpenWithoutWaiting(folder / "SET.pck", update);
    EXPECT_FALSE(FactsOf(pipe).Regular());
  }
}

// The name leads to the open file until another file is put in its place.
TEST(NameLeadsTo, TellsAFileRenamedInInItsPlace) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.PCK", {1, 2, 3});
  FileHandle pck = OpenForReading(folder / "SET.PCK");
  const FileFacts facts = FactsOf(pck);
  EXPECT_TRUE(facts.Regular());
  EXPECT_EQ(facts.Size, 3u);
  EXPECT_TRUE(NameLeadsTo(folder / "set.pck", facts.Identity));
  WriteFileBytes(folder / "NEW.PCK", {1, 2, 3});
  std::filesystem::rename(folder / "NEW.PCK", folder / "SET.PCK");
  EXPECT_FALSE(NameLeadsTo(folder / "SET.PCK", facts.Identity));
  std::filesystem::remove(folder / "SET.PCK");
  EXPECT_FALSE(NameLeadsTo(folder / "SET.PCK", facts.Identity));
}

// The journal is deleted only while it is the file that was opened.
TEST(RemoveOwnNameOf, LeavesAnotherFilePutInItsPlace) {
  TempFolder folder;
  WriteFileBytes(folder / "J", {1});
  FileHandle opened = OpenOwnName(folder / "J");
  WriteFileBytes(folder / "K", {2});
  std::filesystem::rename(folder / "K", folder / "J");
  EXPECT_FALSE(RemoveOwnNameOf(folder / "J", opened));
  EXPECT_EQ(ReadFileBytes(folder / "J"), (Bytes{2}));
  FileHandle again = OpenOwnName(folder / "J");
  EXPECT_TRUE(RemoveOwnNameOf(folder / "J", again));
  EXPECT_FALSE(PathExists(folder / "J"));
}

}  // namespace
