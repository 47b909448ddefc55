// The rollback journal on the disk: what it holds, how the next command puts
// back a pair whose write-back was killed, and what becomes of a journal
// that is not whole.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <utility>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/FaultRuns.h"
#include "support/ProgramTexts.h"

namespace {

const std::string Journal = "SET.pck-journal";

// Picture 2 replaced by a longer picture moves picture 3, which spans
// several splice blocks.
std::vector<Bytes> Pictures() {
  return {SolidPicture(2, 1), SolidPicture(1, 2), PaddedPicture(2 * FaultRunBlock + 2500, 3)};
}

FolderFiles MakeSet(int tabEntryBytes) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", Pictures(), {.TabEntryBytes = tabEntryBytes});
  WriteFileBytes(folder / "PIC.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 4, 40));
  return ReadFolder(folder.Path());
}

const std::vector<std::string> Replace2 = {"r", "SET", "2", "PIC.bmp"};

std::vector<FileCall> CallsOf(const FolderFiles& set, const std::vector<std::string>& arguments) {
  TempFolder folder;
  WriteFolder(folder.Path(), set);
  return LoggedCalls(RunWithFault(folder.Path(), arguments, 0, 0));
}

FolderFiles RunOnCopy(const FolderFiles& set, const std::vector<std::string>& arguments,
                      std::string* output = nullptr, const RunOptions& options = {}) {
  TempFolder folder;
  WriteFolder(folder.Path(), set);
  const GlimmetRun run = RunGlimmet(folder.Path(), arguments, options);
  if (output != nullptr) *output = run.Stdout;
  return ReadFolder(folder.Path());
}

// The folder after r was killed at call number call.
FolderFiles KilledAt(const FolderFiles& set, const std::vector<std::string>& arguments, std::size_t call) {
  TempFolder folder;
  WriteFolder(folder.Path(), set);
  EXPECT_EQ(RunWithFault(folder.Path(), arguments, call, KillThere).Status, KilledStatus());
  return ReadFolder(folder.Path());
}

// Killed half-way through the splice: blocks of picture 3 have moved and
// others not.
FolderFiles KilledInTheSplice(const FolderFiles& set) {
  const std::vector<FileCall> calls = CallsOf(set, Replace2);
  const std::size_t firstBlock = FindCall(calls, FindCall(calls, JournalOnDisk(calls, Journal), "write", "SET.pck"),
                                          "write", "SET.pck");
  const std::size_t secondBlock = FindCall(calls, firstBlock, "write", "SET.pck");
  EXPECT_GT(firstBlock, 0u);
  FolderFiles killed = KilledAt(set, Replace2, secondBlock + 1);
  EXPECT_NE(killed.at("SET.pck"), set.at("SET.pck")) << "the splice had not begun";
  EXPECT_TRUE(killed.contains(Journal));
  return killed;
}

Bytes Little(std::uint64_t value, int size) {
  Bytes bytes;
  AppendLittle(bytes, value, size);
  return bytes;
}

struct LayoutCase {
  std::string Name;
  int TabEntryBytes;
  std::string Number;
  int NewRows;
  // What the journal saves of the old PCK file, as positions in it, and
  // whether of the TAB file from its start, not at all, or the bytes after
  // its last whole entry (an append).
  std::function<std::pair<std::size_t, std::size_t>(const Bytes& pck)> SavedPck;
  enum class Tab { Whole, None, AfterLastEntry } SavedTab;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }

class JournalLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The journal left by an r killed right after it is on the disk: the second
// layout, with what the change overwrites and where it leads.
TEST_P(JournalLayoutTest, HoldsWhatTheWriteBackWillOverwriteAndWhereItLeads) {
  const LayoutCase& c = GetParam();
  const FolderFiles set = MakeSet(c.TabEntryBytes);
  FolderFiles withPicture = set;
  withPicture["PIC.bmp"] = SolidPictureBmp(GameColours(Game::Xcom1), c.NewRows, 40);
  const std::vector<std::string> arguments = {"r", "SET", c.Number, "PIC.bmp"};
  const FolderFiles killed = KilledAt(withPicture, arguments, JournalOnDisk(CallsOf(withPicture, arguments), Journal) + 1);
  const FolderFiles finished = RunOnCopy(withPicture, arguments);

  const Bytes& pck = set.at("SET.pck");
  const std::optional<Bytes> tab = c.TabEntryBytes == 0 ? std::nullopt : std::optional<Bytes>(set.at("SET.tab"));
  const auto [from, to] = c.SavedPck(pck);
  const std::size_t tabFrom = !tab ? 0 : c.SavedTab == LayoutCase::Tab::Whole ? 0 : tab->size() / 2 * 2;
  const std::size_t tabSaved = !tab || c.SavedTab == LayoutCase::Tab::None ? (tab ? tab->size() : 0) : tabFrom;
  Bytes expected = {'G', 'L', 'I', 'M', 'J', 'R', 'N', '2'};
  for (const Bytes& part :
       {Little(pck.size(), 8), Little(from, 8), Little(tab ? tab->size() : 0xFFFFFFFF, 4),
        Little(finished.at("SET.pck").size(), 8), Little(finished.at("SET.tab").size(), 4), Little(tabSaved, 4),
        Little(crc32(0, pck.data(), static_cast<uInt>(from)), 4),
        Bytes(pck.begin() + static_cast<std::ptrdiff_t>(from), pck.begin() + static_cast<std::ptrdiff_t>(to)),
        tab ? Bytes(tab->begin() + static_cast<std::ptrdiff_t>(tabSaved), tab->end()) : Bytes{}})
    expected.insert(expected.end(), part.begin(), part.end());
  const Bytes crc = Little(crc32(0, expected.data(), static_cast<uInt>(expected.size())), 4);
  expected.insert(expected.end(), crc.begin(), crc.end());
  EXPECT_EQ(killed.at(Journal), expected);

  // Nothing of the pair has changed yet.
  FolderFiles pair = killed;
  pair.erase(Journal);
  EXPECT_EQ(pair, withPicture);
}

using Range = std::pair<std::size_t, std::size_t>;
// Where pictures 2 and 3 start.
std::size_t Second() { return Pictures()[0].size(); }
std::size_t Third() { return Second() + Pictures()[1].size(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalLayoutTest,
    ::testing::Values(
        LayoutCase{"LongerWithFourByteTab", 4, "2", 4, [](const Bytes& pck) { return Range{Second(), pck.size()}; },
                   LayoutCase::Tab::Whole},
        LayoutCase{"ShorterWithTwoByteTab", 2, "1", 1, [](const Bytes& pck) { return Range{0, pck.size()}; },
                   LayoutCase::Tab::Whole},
        // A code of the old length: its old bytes alone; the TAB file stays.
        LayoutCase{"SameLength", 4, "2", 1, [](const Bytes&) { return Range{Second(), Third()}; }, LayoutCase::Tab::None},
        // The last picture: it alone; the TAB file stays.
        LayoutCase{"LastPicture", 2, "3", 5, [](const Bytes& pck) { return Range{Third(), pck.size()}; },
                   LayoutCase::Tab::None},
        // An append to 2-byte entries saves nothing of the PCK file and the
        // TAB bytes after its last whole entry: none.
        LayoutCase{"AppendToTwoByteTab", 2, "9", 4, [](const Bytes& pck) { return Range{pck.size(), pck.size()}; },
                   LayoutCase::Tab::AfterLastEntry},
        LayoutCase{"AppendWithoutTab", 0, "9", 4, [](const Bytes& pck) { return Range{pck.size(), pck.size()}; },
                   LayoutCase::Tab::None}),
    CaseName());

struct CommandCase {
  std::string Name;
  std::string JournalOnDisk;  // the name the journal is given before the command runs
  std::vector<std::string> Arguments;
  std::string PckName;        // as the command builds it
  std::string JournalShown;   // as the command names it: after the PCK file as it stands
  int Status;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.Name; }

class JournalRestoreTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(JournalRestoreTest, EveryCommandPutsThePairBackFirst) {
  const CommandCase& c = GetParam();
  const FolderFiles set = MakeSet(4);
  FolderFiles killed = KilledInTheSplice(set);
  const Bytes journal = killed.at(Journal);
  killed.erase(Journal);
  killed[c.JournalOnDisk] = journal;

  // What the command gives on the pair as it was; v finds no screen.
  const RunOptions noScreen{.UnsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}};
  std::string output;
  const FolderFiles expected = RunOnCopy(set, c.Arguments, &output, noScreen);
  output.erase(0, BannerText.size());

  TempFolder folder;
  WriteFolder(folder.Path(), killed);
  const GlimmetRun run = RunGlimmet(folder.Path(), c.Arguments, noScreen);
  EXPECT_EQ(run.Stdout,
            BannerText + "Restored " + c.PckName + " from " + c.JournalShown + ".\r\n" + output);
  EXPECT_EQ(run.Status, c.Status);
  EXPECT_EQ(ReadFolder(folder.Path()), expected) << "the pair as before (for r: replaced) and no journal";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalRestoreTest,
    ::testing::Values(CommandCase{"ExtractAll", Journal, {"x", "SET"}, "SET.pck", Journal, 0},
                      CommandCase{"ExtractOneThroughANameInOtherCase", Journal, {"e", "set", "3", "OUT.bmp"},
                                  "set.pck", Journal, 0},
                      CommandCase{"Replace", Journal, Replace2, "SET.pck", Journal, 0},
                      CommandCase{"ViewWithoutScreen", Journal, {"v", "SET.PCK"}, "SET.pck", Journal, 12},
                      CommandCase{"Check", Journal, {"--check", "SET"}, "SET.pck", Journal, 10},
                      CommandCase{"RebuildTab", Journal, {"--rebuild-tab", "SET"}, "SET.pck", Journal, 0}),
    CaseName());

// The put-back writes what the journal holds, so a run killed while it puts
// the pair back leaves the journal for the next one to do it again.
TEST(JournalRestore, ARestoreCutOffIsDoneAgainByTheNextCommand) {
  const FolderFiles set = MakeSet(4);
  const FolderFiles killed = KilledInTheSplice(set);
  std::string before;
  RunOnCopy(set, {"x", "SET"}, &before);
  const std::vector<FileCall> calls = CallsOf(killed, {"x", "SET"});
  const std::size_t restored = FindCall(calls, FindCall(calls, 0, "remove", Journal), "flush", Journal);
  ASSERT_GT(restored, 0u);

  const std::string line = "Restored SET.pck from SET.pck-journal.\r\n";
  for (std::size_t k = 1; k <= restored; ++k) {
    SCOPED_TRACE("killed at call " + std::to_string(k) + ": " + calls[k - 1].Operation + " " + calls[k - 1].Name);
    TempFolder folder;
    WriteFolder(folder.Path(), killed);
    EXPECT_EQ(RunWithFault(folder.Path(), {"x", "SET"}, k, KillThere).Status, KilledStatus());
    const GlimmetRun again = RunGlimmet(folder.Path(), {"x", "SET"});
    std::string output = again.Stdout;
    if (output.starts_with(BannerText + line)) output.erase(BannerText.size(), line.size());
    EXPECT_EQ(output, before);
    FolderFiles after = ReadFolder(folder.Path());
    std::erase_if(after, [](const auto& file) { return file.first.starts_with("SET0"); });
    EXPECT_EQ(after, set);
    if (HasFailure()) return;
  }
}

struct BrokenCase {
  std::string Name;
  // The journal of a whole write-back, and the calls of that write-back;
  // returns the folder with a journal that is not whole.
  FolderFiles (*Break)(const FolderFiles& set, const std::vector<FileCall>& calls);
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.Name; }

class BrokenJournalTest : public ::testing::TestWithParam<BrokenCase> {};

// A journal that is not whole was cut off before the pair changed; were it
// put back, picture 3 would come back with a byte changed or not at all.
TEST_P(BrokenJournalTest, IsDeletedWithoutAWordAndThePairLeftAsItIs) {
  const FolderFiles set = MakeSet(4);
  const FolderFiles broken = GetParam().Break(set, CallsOf(set, Replace2));
  ASSERT_TRUE(broken.contains(Journal));
  FolderFiles pair = broken;
  pair.erase(Journal);
  ASSERT_EQ(pair, set);

  std::string expected;
  const FolderFiles expectedFiles = RunOnCopy(set, {"x", "SET"}, &expected);
  TempFolder folder;
  WriteFolder(folder.Path(), broken);
  const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "SET"});
  EXPECT_EQ(run.Stdout, expected);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(ReadFolder(folder.Path()), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenJournalTest,
    ::testing::Values(
        BrokenCase{"CutOffWhileWritten",
                   [](const FolderFiles& set, const std::vector<FileCall>& calls) {
                     // The header, the first saved block, then killed at the second.
                     const std::size_t header = FindCall(calls, 0, "write", Journal);
                     const std::size_t firstBlock = FindCall(calls, header, "write", Journal);
                     return KilledAt(set, Replace2, FindCall(calls, firstBlock, "write", Journal));
                   }},
        BrokenCase{"OneSavedByteChanged",
                   [](const FolderFiles& set, const std::vector<FileCall>& calls) {
                     FolderFiles killed = KilledAt(set, Replace2, JournalOnDisk(calls, Journal) + 1);
                     killed.at(Journal).at(28 + 100) ^= 0x40;
                     return killed;
                   }},
        BrokenCase{"ShorterThanItsHeader",
                   [](const FolderFiles& set, const std::vector<FileCall>& calls) {
                     FolderFiles killed = KilledAt(set, Replace2, JournalOnDisk(calls, Journal) + 1);
                     killed.at(Journal).resize(20);
                     return killed;
                   }}),
    CaseName());

}  // namespace
