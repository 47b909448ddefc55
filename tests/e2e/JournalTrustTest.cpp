// A journal is trusted only where it belongs: what stands in its place that
// is no journal of this set (a link, a pipe, a folder, a device, a crafted
// or another user's journal) is left alone, said so, and never written
// through; a journal is created new, with the PCK file's permission bits;
// two sets whose names differ only in case keep a journal each.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/FaultRuns.h"
#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"

namespace {

const std::string Journal = "SET.pck-journal";
const std::string Ignored = "Ignored SET.pck-journal: it does not fit SET.pck.\r\n";
const std::string Refused = "Runtime error 017 at create SET.pck-journal.\r\n";
const std::vector<std::string> Replace2 = {"r", "SET", "2", "PIC.bmp"};
const std::vector<std::string> ExtractAll = {"x", "SET"};

// Five pictures, 100,000 bytes: a journal from far off is more than the
// reach away.
FolderFiles MakeSet() {
  TempFolder folder;
  std::vector<Bytes> pictures;
  for (std::uint8_t colour = 1; colour <= 5; ++colour) pictures.push_back(PaddedPicture(20000, colour));
  WriteSpriteSet(folder / "SET", pictures, {.TabEntryBytes = 4});
  WriteFileBytes(folder / "PIC.bmp", SolidPictureBmp(Xcom1Palette, 4, 40));
  return ReadFolder(folder.Path());
}

// A journal with a right checksum and whatever numbers it is given.
Bytes CraftedJournal(std::uint64_t pckLength, std::uint64_t savedFrom, std::optional<std::uint32_t> tabLength,
                     const Bytes& saved, const Bytes& tab) {
  Bytes journal = {'G', 'L', 'I', 'M', 'J', 'R', 'N', '1'};
  AppendLittle(journal, pckLength, 8);
  AppendLittle(journal, savedFrom, 8);
  AppendLittle(journal, tabLength.value_or(0xFFFFFFFF), 4);
  journal.insert(journal.end(), saved.begin(), saved.end());
  journal.insert(journal.end(), tab.begin(), tab.end());
  AppendLittle(journal, crc32(0, journal.data(), static_cast<uInt>(journal.size())), 4);
  return journal;
}

// What x prints on the set when nothing lies beside it.
std::string PlainExtract(const FolderFiles& set) {
  TempFolder folder;
  WriteFolder(folder.Path(), set);
  return RunGlimmet(folder.Path(), ExtractAll).Stdout;
}

FolderFiles WithoutBmpFiles(FolderFiles files) {
  std::erase_if(files, [](const auto& file) { return file.first.starts_with("SET0"); });
  return files;
}

struct CraftedCase {
  std::string Name;
  Bytes (*Make)(const FolderFiles& set);
};
void PrintTo(const CraftedCase& c, std::ostream* os) { *os << c.Name; }

class CraftedJournalTest : public ::testing::TestWithParam<CraftedCase> {};

// x goes on with the Ignored line; r refuses before anything changes; the
// journal stays as it is for its owner to look at.
TEST_P(CraftedJournalTest, IsIgnoredAndLeftAloneAndRRefuses) {
  const FolderFiles set = MakeSet();
  FolderFiles crafted = set;
  crafted[Journal] = GetParam().Make(set);
  const std::string plain = PlainExtract(set);

  TempFolder folder;
  WriteFolder(folder.Path(), crafted);
  const GlimmetRun extract = RunGlimmet(folder.Path(), ExtractAll);
  EXPECT_EQ(extract.Stdout, BannerText + Ignored + plain.substr(BannerText.size()));
  EXPECT_EQ(extract.Status, 0);
  EXPECT_EQ(WithoutBmpFiles(ReadFolder(folder.Path())), crafted);

  const GlimmetRun replace = RunGlimmet(folder.Path(), Replace2);
  EXPECT_EQ(replace.Stdout, BannerText + Ignored + Refused);
  EXPECT_EQ(replace.Status, 17);
  EXPECT_EQ(WithoutBmpFiles(ReadFolder(folder.Path())), crafted);
}

// --check reads beside it as x does; --rebuild-tab, which writes, refuses
// as r does.
TEST_P(CraftedJournalTest, TheTabCommandsIgnoreItAndARebuildRefuses) {
  const FolderFiles set = MakeSet();
  FolderFiles crafted = set;
  crafted[Journal] = GetParam().Make(set);
  TempFolder plain;
  WriteFolder(plain.Path(), set);
  const GlimmetRun plainCheck = RunGlimmet(plain.Path(), {"--check", "SET"});

  TempFolder folder;
  WriteFolder(folder.Path(), crafted);
  const GlimmetRun check = RunGlimmet(folder.Path(), {"--check", "SET"});
  EXPECT_EQ(check.Stdout, BannerText + Ignored + plainCheck.Stdout.substr(BannerText.size()));
  EXPECT_EQ(check.Status, plainCheck.Status);
  const GlimmetRun rebuild = RunGlimmet(folder.Path(), {"--rebuild-tab", "SET"});
  EXPECT_EQ(rebuild.Stdout, BannerText + Ignored + Refused);
  EXPECT_EQ(rebuild.Status, 17);
  EXPECT_EQ(ReadFolder(folder.Path()), crafted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CraftedJournalTest,
    ::testing::Values(
        // 32 bytes that would empty the PCK file and delete the TAB file.
        CraftedCase{"EmptiesThePair", [](const FolderFiles&) { return CraftedJournal(0, 0, std::nullopt, {}, {}); }},
        // Nothing saved, an old length of a tebibyte.
        CraftedCase{"GrowsToATebibyte",
                    [](const FolderFiles& set) {
                      const std::uint64_t tebibyte = std::uint64_t{1} << 40;
                      const Bytes& tab = set.at("SET.tab");
                      return CraftedJournal(tebibyte, tebibyte, static_cast<std::uint32_t>(tab.size()), {}, tab);
                    }},
        // An old length more than 65,536 bytes below the size now.
        CraftedCase{"CutsFarBelowTheSizeNow",
                    [](const FolderFiles& set) {
                      const std::uint64_t length = set.at("SET.pck").size() - 65537;
                      const Bytes& tab = set.at("SET.tab");
                      return CraftedJournal(length, length, static_cast<std::uint32_t>(tab.size()), {}, tab);
                    }},
        // A TAB part more than 4 bytes longer than the TAB file, in a
        // journal that saves PCK bytes (an r's).
        CraftedCase{"TabPartTooLong",
                    [](const FolderFiles& set) {
                      const Bytes& pck = set.at("SET.pck");
                      Bytes tab = set.at("SET.tab");
                      tab.resize(tab.size() + 5, 0);
                      return CraftedJournal(pck.size(), pck.size() - 10, static_cast<std::uint32_t>(tab.size()),
                                            Bytes(pck.end() - 10, pck.end()), tab);
                    }},
        // A journal that saves no PCK byte (a --rebuild-tab's) with a TAB
        // part longer than any TAB file of the PCK file.
        CraftedCase{"TabPartLongerThanThePckFileCanNeed",
                    [](const FolderFiles& set) {
                      const std::uint64_t length = set.at("SET.pck").size();
                      Bytes tab = set.at("SET.tab");
                      tab.resize(4 * (length + 1) + 1, 0);
                      return CraftedJournal(length, length, static_cast<std::uint32_t>(tab.size()), {}, tab);
                    }},
        // No TAB file before, where a TAB file longer than r creates stands
        // now.
        CraftedCase{"NoTabBeforeBesideALongTabFile",
                    [](const FolderFiles& set) {
                      const Bytes& pck = set.at("SET.pck");
                      return CraftedJournal(pck.size(), pck.size() - 10, std::nullopt,
                                            Bytes(pck.end() - 10, pck.end()), {});
                    }}),
    CaseName());

// The numbers a write-back of this set can leave: the journal is put back.
TEST(CraftedJournal, OneThatFitsIsPutBack) {
  const FolderFiles set = MakeSet();
  const Bytes& pck = set.at("SET.pck");
  const Bytes& tab = set.at("SET.tab");
  const Bytes saved(pck.end() - 10, pck.end());
  FolderFiles changed = set;
  changed.at("SET.pck").resize(pck.size() - 10 + 3000, 7);
  changed[Journal] = CraftedJournal(pck.size(), pck.size() - 10, static_cast<std::uint32_t>(tab.size()), saved, tab);
  TempFolder folder;
  WriteFolder(folder.Path(), changed);
  const GlimmetRun run = RunGlimmet(folder.Path(), ExtractAll);
  EXPECT_TRUE(run.Stdout.starts_with(BannerText + "Restored SET.pck from SET.pck-journal.\r\n")) << run.Stdout;
  EXPECT_EQ(WithoutBmpFiles(ReadFolder(folder.Path())), set);
}

// Something that is no regular file where the journal goes.
struct PlantedCase {
  std::string Name;
  bool OnWindows;  // wine sees a folder as Windows does, links and pipes not
  bool NeedsRoot;
  // Plants it at path; outside is a file of another folder that a link may lead to.
  void (*Plant)(const std::string& path, const std::string& outside);
};
void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.Name; }

class PlantedJournalTest : public ::testing::TestWithParam<PlantedCase> {};

std::filesystem::file_type TypeOf(const std::string& path) {
  return std::filesystem::symlink_status(path).type();
}

TEST_P(PlantedJournalTest, IsNeitherFollowedNorDeletedAndRRefusesBeforeAnythingChanges) {
  const PlantedCase& c = GetParam();
  if (ProgramRunsUnderWine() && !c.OnWindows) GTEST_SKIP() << "wine follows links and pipes as files";
  if (c.NeedsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root makes a device";
  const FolderFiles set = MakeSet();
  TempFolder elsewhere;
  const Bytes outsideBytes = {'k', 'e', 'e', 'p'};
  WriteFileBytes(elsewhere / "profile", outsideBytes);
  TempFolder folder;
  WriteFolder(folder.Path(), set);
  c.Plant(folder / Journal, elsewhere / "profile");
  const std::filesystem::file_type planted = TypeOf(folder / Journal);

  RunOptions options;
  options.TimeoutSeconds = 20;
  const GlimmetRun replace = RunGlimmet(folder.Path(), Replace2, options);
  EXPECT_EQ(replace.Stdout, BannerText + Ignored + Refused);
  EXPECT_EQ(replace.Status, 17);
  const GlimmetRun extract = RunGlimmet(folder.Path(), ExtractAll, options);
  EXPECT_EQ(extract.Stdout, BannerText + Ignored + PlainExtract(set).substr(BannerText.size()));
  EXPECT_EQ(extract.Status, 0);

  EXPECT_EQ(TypeOf(folder / Journal), planted);
  EXPECT_EQ(ReadFileBytes(elsewhere / "profile"), outsideBytes);
  // The folder's own files (the link's target is listed too).
  FolderFiles after = WithoutBmpFiles(ReadFolder(folder.Path()));
  std::erase_if(after, [](const auto& file) { return file.first.starts_with(".."); });
  EXPECT_EQ(after, set);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedJournalTest,
    ::testing::Values(
        PlantedCase{"LinkOutsideTheFolder", false, false,
                    [](const std::string& path, const std::string& outside) {
                      std::filesystem::create_symlink(outside, path);
                    }},
        PlantedCase{"LinkToNothing", false, false,
                    [](const std::string& path, const std::string&) {
                      std::filesystem::create_symlink("NOWHERE", path);
                    }},
        PlantedCase{"Pipe", false, false,
                    [](const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }},
        PlantedCase{"Folder", true, false,
                    [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); }},
        PlantedCase{"Device", false, true,
                    [](const std::string& path, const std::string&) {
                      ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                    }}),
    CaseName());

// A journal that fits but belongs to another user (planted in a shared
// folder) is not put back.
TEST(PlantedJournal, AnotherUsersJournalIsIgnored) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << "files on Windows have no owner the program looks at";
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  const FolderFiles set = MakeSet();
  const Bytes& pck = set.at("SET.pck");
  const Bytes& tab = set.at("SET.tab");
  FolderFiles planted = set;
  planted[Journal] = CraftedJournal(pck.size(), 0, static_cast<std::uint32_t>(tab.size()), Bytes(pck.size(), 0), tab);
  TempFolder folder;
  WriteFolder(folder.Path(), planted);
  ASSERT_EQ(::chown((folder / Journal).c_str(), 65534, 65534), 0);
  const GlimmetRun run = RunGlimmet(folder.Path(), ExtractAll);
  EXPECT_EQ(run.Stdout, BannerText + Ignored + PlainExtract(set).substr(BannerText.size()));
  EXPECT_EQ(WithoutBmpFiles(ReadFolder(folder.Path())), planted);
}

// The journal holds the set's bytes: it may be read by no one who may not
// read the PCK file, whatever the process's mask.
TEST(JournalFile, HasThePckFilesPermissionBits) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << "Windows files have no permission bits";
  const FolderFiles set = MakeSet();
  for (const mode_t mode : {mode_t{0600}, mode_t{0664}, mode_t{0640}}) {
    TempFolder folder;
    WriteFolder(folder.Path(), set);
    ASSERT_EQ(::chmod((folder / "SET.pck").c_str(), mode), 0);
    std::size_t onDisk = 0;
    {
      TempFolder copy;
      WriteFolder(copy.Path(), set);
      onDisk = JournalOnDisk(LoggedCalls(RunWithFault(copy.Path(), Replace2, 0, 0)), Journal);
    }
    const mode_t mask = ::umask(022);
    EXPECT_EQ(RunWithFault(folder.Path(), Replace2, onDisk + 1, KillThere).Status, KilledStatus());
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat((folder / Journal).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
}

// Two sets in one folder whose names differ only in case: a killed r of
// either leaves its own journal, which only its own set puts back.
TEST(JournalOfCaseTwins, EachSetKeepsItsOwnPicturesThroughAKilledReplacement) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << "Windows does not hold two names that differ only in case";
  struct Twin {
    std::string Base;    // on the disk
    std::string Built;   // the PCK file's name as the command builds it
  };
  const Twin upper{"A", "A.pck"};
  const Twin lower{"a", "a.pck"};
  TempFolder made;
  WriteSpriteSet(made / "A", {SolidPicture(2, 1), PaddedPicture(3 * FaultRunBlock, 2), SolidPicture(3, 3)},
                 {.PckExtension = ".PCK", .TabExtension = ".TAB"});
  WriteSpriteSet(made / "a", {SolidPicture(5, 4), PaddedPicture(3 * FaultRunBlock, 5), SolidPicture(6, 6)});
  WriteFileBytes(made / "PIC.bmp", SolidPictureBmp(Xcom1Palette, 40, 40));
  const FolderFiles set = ReadFolder(made.Path());

  for (const auto& [killed, other] : {std::pair{upper, lower}, std::pair{lower, upper}}) {
    SCOPED_TRACE("r of " + killed.Built + " killed");
    const std::string killedPck = killed.Base == "A" ? "A.PCK" : "a.pck";
    const std::vector<std::string> replace = {"r", killedPck, "2", "PIC.bmp"};
    std::size_t inTheSplice = 0;
    {
      TempFolder copy;
      WriteFolder(copy.Path(), set);
      const std::vector<FileCall> calls = LoggedCalls(RunWithFault(copy.Path(), replace, 0, 0));
      inTheSplice = FindCall(calls, JournalOnDisk(calls, killedPck + "-journal"), "write", killed.Built) + 1;
      ASSERT_GT(inTheSplice, 1u);
    }
    TempFolder folder;
    WriteFolder(folder.Path(), set);
    EXPECT_EQ(RunWithFault(folder.Path(), replace, inTheSplice, KillThere).Status, KilledStatus());
    ASSERT_TRUE(PathExists(folder / (killedPck + "-journal")));

    const std::string otherPck = other.Base == "A" ? "A.PCK" : "a.pck";
    TempFolder alone;
    WriteFolder(alone.Path(), set);
    const GlimmetRun plain = RunGlimmet(alone.Path(), {"x", otherPck});
    EXPECT_EQ(RunGlimmet(folder.Path(), {"x", otherPck}).Stdout, plain.Stdout) << "the other set put back";
    EXPECT_TRUE(PathExists(folder / (killedPck + "-journal")));
    const GlimmetRun restored = RunGlimmet(folder.Path(), {"x", killedPck});
    EXPECT_TRUE(restored.Stdout.starts_with(BannerText + "Restored " + killed.Built + " from " + killedPck +
                                            "-journal.\r\n"))
        << restored.Stdout;
    FolderFiles after = ReadFolder(folder.Path());
    std::erase_if(after, [](const auto& file) { return file.first.ends_with(".bmp") && file.first != "PIC.bmp"; });
    EXPECT_EQ(after, set);
  }
}

}  // namespace
