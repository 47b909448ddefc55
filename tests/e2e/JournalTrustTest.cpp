// A journal is trusted only where it belongs: what stands in its place that
// is no journal of this set (a link, a pipe, a folder, a device, a crafted
// or another user's journal, the journal of another set that was copied in
// under its name) is left alone, said so, and never written through; a
// journal is put back through the descriptor it was examined through, and
// never grows a file past what the disk can take; a journal is created new,
// with the PCK file's permission bits; two sets whose names differ only in
// case keep a journal each; a set renamed in while an r waits is the one it
// changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <functional>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/FaultRuns.h"
#include "support/PlantedNames.h"
#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"
#include "support/SmallDisk.h"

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
  WriteFileBytes(folder / "PIC.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 4, 40));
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

// A journal of the second layout of the set whose PCK file is pck, with a
// right checksum of the bytes before savedFrom and of the whole, and
// whatever else it is given; the PCK file keeps its length.
Bytes SecondLayoutJournal(const Bytes& pck, std::uint64_t savedFrom, std::optional<std::uint32_t> tabLength,
                          std::optional<std::uint32_t> newTabLength, const Bytes& saved, const Bytes& tab) {
  Bytes journal = {'G', 'L', 'I', 'M', 'J', 'R', 'N', '2'};
  AppendLittle(journal, pck.size(), 8);
  AppendLittle(journal, savedFrom, 8);
  AppendLittle(journal, tabLength.value_or(0xFFFFFFFF), 4);
  AppendLittle(journal, pck.size(), 8);
  AppendLittle(journal, newTabLength.value_or(0xFFFFFFFF), 4);
  AppendLittle(journal, tabLength.value_or(0) - tab.size(), 4);
  // All the bytes before the position up to 64 KiB, else the first and the
  // last 32 KiB.
  const uInt half = 32768;
  const uLong untouched = savedFrom <= 2 * half ? crc32(0, pck.data(), static_cast<uInt>(savedFrom))
                                                : crc32(crc32(0, pck.data(), half), pck.data() + savedFrom - half, half);
  AppendLittle(journal, untouched, 4);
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

// The pair without the pictures x wrote (SET001.bmp, ... SET296.bmp).
FolderFiles WithoutBmpFiles(FolderFiles files) {
  std::erase_if(files, [](const auto& file) { return file.first.starts_with("SET") && file.first.ends_with(".bmp"); });
  return files;
}

struct CraftedCase {
  std::string Name;
  Bytes (*Make)(const FolderFiles& set);
};
void PrintTo(const CraftedCase& c, std::ostream* os) { *os << c.Name; }

class CraftedJournalTest : public ::testing::TestWithParam<CraftedCase> {};

// Beside a journal that is not the set's, x goes on with the Ignored line
// and r refuses before anything changes; the set stays as it is, and the
// journal too, for its owner to look at.
void ExpectIgnoredAndLeftAlone(const FolderFiles& withJournal) {
  FolderFiles set = withJournal;
  set.erase(Journal);
  const std::string plain = PlainExtract(set);
  TempFolder folder;
  WriteFolder(folder.Path(), withJournal);
  const GlimmetRun extract = RunGlimmet(folder.Path(), ExtractAll);
  EXPECT_EQ(extract.Stdout, BannerText + Ignored + plain.substr(BannerText.size()));
  EXPECT_EQ(extract.Status, 0);
  EXPECT_EQ(WithoutBmpFiles(ReadFolder(folder.Path())), withJournal) << "the set whole, the journal left";

  const GlimmetRun replace = RunGlimmet(folder.Path(), Replace2);
  EXPECT_EQ(replace.Stdout, BannerText + Ignored + Refused);
  EXPECT_EQ(replace.Status, 17);
  EXPECT_EQ(WithoutBmpFiles(ReadFolder(folder.Path())), withJournal);
}

TEST_P(CraftedJournalTest, IsIgnoredAndLeftAloneAndRRefuses) {
  const FolderFiles set = MakeSet();
  FolderFiles crafted = set;
  crafted[Journal] = GetParam().Make(set);
  ExpectIgnoredAndLeftAlone(crafted);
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
                    }},
        // 32 bytes that save no PCK byte and say there was no TAB file:
        // putting them back would delete the TAB file.
        CraftedCase{"NoTabBeforeSavingNoPckByte",
                    [](const FolderFiles& set) {
                      const std::uint64_t length = set.at("SET.pck").size();
                      return CraftedJournal(length, length, std::nullopt, {}, {});
                    }},
        // The same in the second layout, which records the TAB file r
        // creates: 2 bytes, where a longer one stands.
        CraftedCase{"NoTabBeforeInTheSecondLayout",
                    [](const FolderFiles& set) {
                      const Bytes& pck = set.at("SET.pck");
                      return SecondLayoutJournal(pck, pck.size(), std::nullopt, 2, {}, {});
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
class PlantedJournalTest : public ::testing::TestWithParam<Planting> {};

std::filesystem::file_type TypeOf(const std::string& path) {
  return std::filesystem::symlink_status(path).type();
}

TEST_P(PlantedJournalTest, IsNeitherFollowedNorDeletedAndRRefusesBeforeAnythingChanges) {
  const Planting& c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Cases, PlantedJournalTest, ::testing::ValuesIn(Plantings()), CaseName());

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
  WriteFileBytes(made / "PIC.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 40, 40));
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

// The journal left by an r killed half-way through its splice, and the
// pair as it left it.
FolderFiles KilledInTheSplice(const FolderFiles& set, const std::vector<std::string>& replace) {
  std::size_t inTheSplice = 0;
  {
    TempFolder copy;
    WriteFolder(copy.Path(), set);
    const std::vector<FileCall> calls = LoggedCalls(RunWithFault(copy.Path(), replace, 0, 0));
    const std::size_t first = FindCall(calls, JournalOnDisk(calls, Journal), "write", "SET.pck");
    inTheSplice = FindCall(calls, first, "write", "SET.pck") + 1;
    EXPECT_GT(first, 0u);
  }
  TempFolder folder;
  WriteFolder(folder.Path(), set);
  EXPECT_EQ(RunWithFault(folder.Path(), replace, inTheSplice, KillThere).Status, KilledStatus());
  FolderFiles killed = ReadFolder(folder.Path());
  EXPECT_TRUE(killed.contains(Journal));
  EXPECT_NE(killed.at("SET.pck"), set.at("SET.pck")) << "the splice had not begun";
  return killed;
}

// The pair of a set and PIC.bmp, as the set is copied in (by cp, a
// reinstall, a mod update: the files written over where they stand).
FolderFiles PairOf(const Bytes& pck, const Bytes& tab) {
  return {{"SET.pck", pck}, {"SET.tab", tab}, {"PIC.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 4, 40)}};
}

struct StaleCase {
  std::string Name;
  // The set an r was killed on, and the set copied in under its name after;
  // false when they cannot be had.
  bool (*Sets)(FolderFiles& killedOn, FolderFiles& copiedIn);
};
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.Name; }

class StaleJournalTest : public ::testing::TestWithParam<StaleCase> {};

// The new set is read and written as it is: the journal, which is not its,
// is ignored and left for its owner to look at.
TEST_P(StaleJournalTest, AnotherSetCopiedInUnderTheNameIsLeftWhole) {
  FolderFiles killedOn;
  FolderFiles copiedIn;
  if (!GetParam().Sets(killedOn, copiedIn)) GTEST_SKIP() << "no sprite corpus at " << GLIMMET_CORPUS_DIR;
  FolderFiles beside = copiedIn;
  beside[Journal] = KilledInTheSplice(killedOn, Replace2).at(Journal);
  ExpectIgnoredAndLeftAlone(beside);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleJournalTest,
    ::testing::Values(
        StaleCase{"AnotherSet",
                  [](FolderFiles& killedOn, FolderFiles& copiedIn) {
                    killedOn = MakeSet();
                    std::vector<Bytes> pictures;
                    for (std::uint8_t colour = 1; colour <= 7; ++colour) pictures.push_back(PaddedPicture(9000, colour));
                    const SpriteSet other = MakeSpriteSet(pictures, 2);
                    copiedIn = PairOf(other.Pck, other.Tab);
                    return true;
                  }},
        // Of the same lengths, its pictures other before the one replaced:
        // only the checksum of the bytes the change never touches tells.
        StaleCase{"AnotherSetOfTheSameLengths",
                  [](FolderFiles& killedOn, FolderFiles& copiedIn) {
                    killedOn = MakeSet();
                    copiedIn = killedOn;
                    copiedIn.at("SET.pck").at(100) ^= 0x01;
                    return true;
                  }},
        // Real sets of the corpus, as the report found them.
        StaleCase{"XarquidThenTank01",
                  [](FolderFiles& killedOn, FolderFiles& copiedIn) {
                    const std::filesystem::path units = std::filesystem::path(GLIMMET_CORPUS_DIR) / "OXC_Factions/UNITS";
                    if (!std::filesystem::exists(units / "XARQUID.PCK") || !std::filesystem::exists(units / "TANK01.PCK"))
                      return false;
                    killedOn = PairOf(ReadFileBytes(units / "XARQUID.PCK"), ReadFileBytes(units / "XARQUID.TAB"));
                    copiedIn = PairOf(ReadFileBytes(units / "TANK01.PCK"), ReadFileBytes(units / "TANK01.TAB"));
                    return true;
                  }}),
    CaseName());

// Another set renamed in in place of the pair (as a mod manager or a git
// checkout replaces files) while an r waits for a reader: r changes the set
// the names lead to when it gets the set, whole.
TEST(RenamedIn, ASetRenamedInWhileRWaitsIsTheOneItChanges) {
  const FolderFiles old = MakeSet();
  std::vector<Bytes> pictures;
  for (std::uint8_t colour = 1; colour <= 6; ++colour) pictures.push_back(PaddedPicture(12000, colour));
  const SpriteSet other = MakeSpriteSet(pictures, 4);
  const FolderFiles renamedIn = PairOf(other.Pck, other.Tab);
  TempFolder alone;
  WriteFolder(alone.Path(), renamedIn);
  ASSERT_EQ(RunGlimmet(alone.Path(), Replace2).Status, 0);
  const FolderFiles expected = ReadFolder(alone.Path());

  TempFolder folder;
  WriteFolder(folder.Path(), old);
  // A reader holds the set, paused before it creates its first picture.
  std::size_t create = 0;
  {
    TempFolder copy;
    WriteFolder(copy.Path(), old);
    create = FindCall(LoggedCalls(RunWithFault(copy.Path(), ExtractAll, 0, 0)), 0, "create", "SET001.bmp");
    ASSERT_GT(create, 0u);
  }
  ChildProcess reader(FaultSetup(folder.Path(), ExtractAll, create, PauseThere));
  ASSERT_TRUE(AwaitOutput(reader, "paused\n", true));
  ChildProcess writer(GlimmetSetup(folder.Path(), Replace2));
  ASSERT_TRUE(AwaitOutput(writer, "Waiting for SET.pck"));
  WriteFileBytes(folder / "NEW.pck", renamedIn.at("SET.pck"));
  WriteFileBytes(folder / "NEW.tab", renamedIn.at("SET.tab"));
  std::filesystem::rename(folder / "NEW.pck", folder / "SET.pck");
  std::filesystem::rename(folder / "NEW.tab", folder / "SET.tab");
  WriteFileBytes(folder / "RESUME", {});
  EXPECT_EQ(reader.Wait(std::chrono::seconds(60)), 0);
  EXPECT_EQ(writer.Wait(std::chrono::seconds(60)), 0);
  EXPECT_EQ(writer.Output(), BannerText + "Waiting for SET.pck, which another run is using.\r\nReading PIC.bmp ... Done.\r\n");
  FolderFiles after = WithoutBmpFiles(ReadFolder(folder.Path()));
  after.erase("RESUME");
  EXPECT_EQ(after, expected) << "r changed the set it had opened before, not the one renamed in";
}

// Another user's journal put in place of the journal between the look that
// found it fitting and the put-back: the pair is put back from the journal
// that was looked at, and the one put in its place is left, and ignored.
TEST(SwappedJournal, ThePutBackIsOfTheJournalThatWasLookedAt) {
  const FolderFiles set = MakeSet();
  const FolderFiles killed = KilledInTheSplice(set, Replace2);
  std::size_t putBack = 0;
  {
    TempFolder copy;
    WriteFolder(copy.Path(), killed);
    putBack = FindCall(LoggedCalls(RunWithFault(copy.Path(), ExtractAll, 0, 0)), 0, "write", "SET.pck");
    ASSERT_GT(putBack, 0u);
  }
  // 32 bytes that would empty the PCK file and delete the TAB file.
  const Bytes emptying = CraftedJournal(0, 0, std::nullopt, {}, {});
  TempFolder folder;
  WriteFolder(folder.Path(), killed);
  ChildProcess extract(FaultSetup(folder.Path(), ExtractAll, putBack, PauseThere));
  ASSERT_TRUE(AwaitOutput(extract, "paused\n", true));
  WriteFileBytes(folder / "SWAP", emptying);
  std::filesystem::rename(folder / "SWAP", folder / Journal);
  WriteFileBytes(folder / "RESUME", {});
  EXPECT_EQ(extract.Wait(std::chrono::seconds(60)), 0);
  EXPECT_EQ(extract.Output(), BannerText + "Restored SET.pck from SET.pck-journal.\r\n" +
                                  PlainExtract(set).substr(BannerText.size()));
  FolderFiles after = WithoutBmpFiles(ReadFolder(folder.Path()));
  after.erase("RESUME");
  FolderFiles expected = set;
  expected[Journal] = emptying;
  EXPECT_EQ(after, expected) << "the set put back whole, the other journal left";

  const GlimmetRun again = RunGlimmet(folder.Path(), ExtractAll);
  EXPECT_EQ(again.Stdout, BannerText + Ignored + PlainExtract(set).substr(BannerText.size()));
  after = WithoutBmpFiles(ReadFolder(folder.Path()));
  after.erase("RESUME");
  EXPECT_EQ(after, expected);
}

// A journal of the first layout that claims an old PCK file of 256 MiB and
// saves it whole takes almost no room on the disk (it is sparse). Putting
// it back would grow the PCK file by all of that: the room is set aside
// first, and where the disk or the file-size limit does not have it, the
// command ends with that write's error, the PCK file as it was and no disk
// left full; the journal stays for its owner to look at.
Bytes SparseJournalHead(const FolderFiles& set, std::uint64_t oldLength, uLong& crc) {
  Bytes head = {'G', 'L', 'I', 'M', 'J', 'R', 'N', '1'};
  AppendLittle(head, oldLength, 8);
  AppendLittle(head, 0, 8);
  AppendLittle(head, set.at("SET.tab").size(), 4);
  crc = crc32(0, head.data(), static_cast<uInt>(head.size()));
  const Bytes zeros(1 << 20, 0);
  const uLong zerosCrc = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
  for (std::uint64_t done = 0; done < oldLength; done += zeros.size()) crc = crc32_combine(crc, zerosCrc, zeros.size());
  const Bytes& tab = set.at("SET.tab");
  crc = crc32(crc, tab.data(), static_cast<uInt>(tab.size()));
  return head;
}

void WriteSparseJournal(const std::string& path, const FolderFiles& set, std::uint64_t oldLength) {
  uLong crc = 0;
  WriteFileBytes(path, SparseJournalHead(set, oldLength, crc));
  std::filesystem::resize_file(path, 28 + oldLength);
  std::FILE* file = std::fopen(path.c_str(), "ab");
  ASSERT_NE(file, nullptr);
  Bytes tail = set.at("SET.tab");
  AppendLittle(tail, crc, 4);
  ASSERT_EQ(std::fwrite(tail.data(), 1, tail.size(), file), tail.size());
  std::fclose(file);
  ASSERT_LT(std::stol(CommandOutput("du -k '" + path + "'")), 1024) << "the journal is not sparse";
}

constexpr std::uint64_t SparseLength = std::uint64_t{256} << 20;

TEST(SparseJournal, UnderAFileSizeLimitTheCommandStopsBeforeThePckFileGrows) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << "Windows has no file-size limit";
  const FolderFiles set = MakeSet();
  TempFolder folder;
  WriteFolder(folder.Path(), set);
  WriteSparseJournal(folder / Journal, set, SparseLength);
  const Bytes journal = ReadFileBytes(folder / Journal);
  const GlimmetRun run = RunGlimmet(folder.Path(), ExtractAll, {.FileSizeLimit = std::uint64_t{64} << 20});
  EXPECT_EQ(run.Stdout, BannerText + "Runtime error 027 at write SET.pck.\r\n");
  EXPECT_EQ(run.Status, 27);
  FolderFiles expected = set;
  expected[Journal] = journal;
  EXPECT_EQ(WithoutBmpFiles(ReadFolder(folder.Path())), expected);
}

TEST(SparseJournal, OnASmallDiskTheCommandStopsAndLeavesTheDiskAsItWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempFolder folder;
  SmallDisk disk(folder / "disk", 256 * Page);
  if (!disk.Mounted) GTEST_SKIP() << "no tmpfs could be mounted: " << disk.Failure;
  const FolderFiles set = MakeSet();
  WriteFolder(disk.Path, set);
  WriteSparseJournal(disk.Path + "/" + Journal, set, SparseLength);
  const std::uint64_t free = disk.FreeBytes();
  const GlimmetRun run = RunGlimmet(disk.Path, ExtractAll);
  EXPECT_EQ(run.Stdout, BannerText + "Runtime error 028 at write SET.pck.\r\n");
  EXPECT_EQ(run.Status, 28);
  EXPECT_EQ(disk.FreeBytes(), free) << "the disk is left fuller";
  EXPECT_EQ(ReadFileBytes(disk.Path + "/SET.pck"), set.at("SET.pck"));
  EXPECT_EQ(ReadFileBytes(disk.Path + "/SET.tab"), set.at("SET.tab"));
  EXPECT_TRUE(PathExists(disk.Path + "/" + Journal));
}

}  // namespace
