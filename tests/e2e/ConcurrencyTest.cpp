// Runs on one set at the same time: a write-back has the set alone, a run
// that only reads shares it with other readers, and a run that has to wait
// says so once and can be stopped with Ctrl-C while it waits.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/FaultRuns.h"
#include "support/ProgramTexts.h"

namespace {

using namespace std::chrono_literals;

const std::string Waiting = "Waiting for SET.pck, which another run is using.\r\n";
const std::vector<std::string> ReplaceA = {"r", "SET", "2", "A.bmp"};
const std::vector<std::string> ReplaceB = {"r", "SET", "4", "B.bmp"};

// Pictures of several splice blocks, so that a write-back takes a while; a
// PCK file past 65,535 bytes with 4-byte TAB entries.
FolderFiles MakeSet() {
  TempFolder folder;
  std::vector<Bytes> pictures;
  for (std::uint8_t colour = 1; colour <= 5; ++colour) pictures.push_back(PaddedPicture(30000, colour));
  WriteSpriteSet(folder / "SET", pictures, {.TabEntryBytes = 4});
  WriteFileBytes(folder / "A.bmp", SolidPictureBmp(Xcom1Palette, 4, 40));
  WriteFileBytes(folder / "B.bmp", SolidPictureBmp(Xcom1Palette, 40, 41));
  return ReadFolder(folder.Path());
}

// What a command prints and leaves on a copy of the files, run alone.
struct Alone {
  std::string Output;
  FolderFiles Files;
};

Alone RunAlone(const FolderFiles& files, const std::vector<std::string>& arguments, int status = 0) {
  TempFolder folder;
  WriteFolder(folder.Path(), files);
  const GlimmetRun run = RunGlimmet(folder.Path(), arguments);
  EXPECT_EQ(run.Status, status) << run.Stdout;
  return {run.Stdout, ReadFolder(folder.Path())};
}

// Five pictures whose codes follow one another, and a TAB file with an
// offset inside the last row of picture 5 that --check holds against it:
// r works on it, shifting that offset, and --rebuild-tab mends it.
FolderFiles MakeSetWithStrayEntry() {
  TempFolder folder;
  std::vector<Bytes> pictures;
  for (std::uint8_t colour = 1; colour <= 5; ++colour) pictures.push_back(SolidPicture(62, colour));
  WriteSpriteSet(folder / "SET", pictures, {.TabEntryBytes = 2});
  std::vector<std::uint64_t> starts = {0};
  for (const Bytes& picture : pictures) starts.push_back(starts.back() + picture.size());
  starts.back() -= 6;
  WriteFileBytes(folder / "SET.tab", TabFile(starts, 2));
  WriteFileBytes(folder / "A.bmp", SolidPictureBmp(Xcom1Palette, 4, 40));
  WriteFileBytes(folder / "B.bmp", SolidPictureBmp(Xcom1Palette, 40, 41));
  return ReadFolder(folder.Path());
}

// The output without a "Waiting" line right after the banner; waited tells
// whether it was there.
std::string WithoutWaiting(const std::string& output, bool& waited) {
  waited = output.starts_with(BannerText + Waiting);
  return waited ? BannerText + output.substr(BannerText.size() + Waiting.size()) : output;
}

// Waits until what(child) holds text; false after a while.
bool AwaitText(const ChildProcess& child, const std::function<std::string(const ChildProcess&)>& what,
               const std::string& text) {
  for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
    if (what(child).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

std::string OutputOf(const ChildProcess& child) { return child.Output(); }
std::string ErrorsOf(const ChildProcess& child) { return child.Errors(); }

// Starts two runs together on the folder: each ends with status 0 and
// prints what it prints alone, but for a "Waiting" line, and at most one of
// them waits for the other. True when one waited.
bool StartTogether(const std::string& folder, const std::vector<std::string>& first, const std::string& firstAlone,
                   const std::vector<std::string>& second, const std::string& secondAlone) {
  ChildProcess firstRun(GlimmetSetup(folder, first));
  ChildProcess secondRun(GlimmetSetup(folder, second));
  EXPECT_EQ(firstRun.Wait(60s), 0);
  EXPECT_EQ(secondRun.Wait(60s), 0);
  bool firstWaited = false;
  bool secondWaited = false;
  EXPECT_EQ(WithoutWaiting(firstRun.Output(), firstWaited), firstAlone);
  EXPECT_EQ(WithoutWaiting(secondRun.Output(), secondWaited), secondAlone);
  EXPECT_FALSE(firstWaited && secondWaited) << "each waited for the other";
  return firstWaited || secondWaited;
}

TEST(Concurrency, TwoReplacementsStartedTogetherBothStandAndTellTheTruth) {
  const FolderFiles before = MakeSet();
  const Alone finished = RunAlone(RunAlone(before, ReplaceA).Files, ReplaceB);
  ASSERT_EQ(RunAlone(RunAlone(before, ReplaceB).Files, ReplaceA).Files, finished.Files) << "the order matters";
  int waits = 0;
  for (int pair = 0; pair < 50; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    TempFolder folder;
    WriteFolder(folder.Path(), before);
    waits += StartTogether(folder.Path(), ReplaceA, BannerText + "Reading A.bmp ... Done.\r\n", ReplaceB,
                           BannerText + "Reading B.bmp ... Done.\r\n")
                 ? 1
                 : 0;
    EXPECT_EQ(ReadFolder(folder.Path()), finished.Files) << "a replacement lost, or the set damaged";
    if (HasFailure()) return;
  }
  RecordProperty("PairsThatWaited", waits);
}

struct BesideCase {
  std::string Name;
  std::vector<std::string> Arguments;
};
void PrintTo(const BesideCase& c, std::ostream* os) { *os << c.Name; }

const std::vector<BesideCase> Readers = {{"ExtractAll", {"x", "SET"}}, {"ExtractOne", {"e", "SET", "2", "OUT.bmp"}}};

class ReaderBesideReplacementTest : public ::testing::TestWithParam<BesideCase> {};

// The reader sees the old pair or the finished one, whole, and puts nothing
// back under the write-back.
TEST_P(ReaderBesideReplacementTest, ReadsTheOldPairOrTheFinishedOne) {
  const FolderFiles before = MakeSet();
  const Alone replaced = RunAlone(before, ReplaceA);
  const Alone readBefore = RunAlone(before, GetParam().Arguments);
  const Alone readAfter = RunAlone(replaced.Files, GetParam().Arguments);
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempFolder folder;
    WriteFolder(folder.Path(), before);
    ChildProcess writer(GlimmetSetup(folder.Path(), ReplaceA));
    ChildProcess reader(GlimmetSetup(folder.Path(), GetParam().Arguments));
    EXPECT_EQ(writer.Wait(60s), 0);
    EXPECT_EQ(reader.Wait(60s), 0);
    bool waited = false;
    EXPECT_EQ(WithoutWaiting(writer.Output(), waited), replaced.Output);
    EXPECT_EQ(WithoutWaiting(reader.Output(), waited), readBefore.Output);
    // What the reader wrote is all of the old pair's pictures or all of the
    // new one's.
    FolderFiles after = ReadFolder(folder.Path());
    FolderFiles written;
    for (const auto& [name, bytes] : after)
      if (!before.contains(name)) written[name] = bytes;
    std::erase_if(after, [&](const auto& file) { return written.contains(file.first); });
    EXPECT_EQ(after, replaced.Files);
    FolderFiles oldPictures = readBefore.Files;
    FolderFiles newPictures = readAfter.Files;
    for (const auto& [name, bytes] : before) {
      oldPictures.erase(name);
      newPictures.erase(name);
    }
    EXPECT_TRUE(written == oldPictures || written == newPictures) << "pictures of a pair half old and half new";
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderBesideReplacementTest, ::testing::ValuesIn(Readers), CaseName());

// A run started while a write-back stands paused with its journal on the
// disk: it says that it waits, waits, and then works on the finished pair;
// the journal of the live write-back is neither put back nor deleted.
struct WaitCase {
  std::string Name;
  std::vector<std::string> Arguments;
  // The set with a stray TAB entry, and the status of the run on the
  // finished pair (--check and --rebuild-tab, whose texts then differ for
  // the old pair and the finished one).
  bool StrayEntry = false;
  int Status = 0;
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.Name; }

class WaitForWriteBackTest : public ::testing::TestWithParam<WaitCase> {};

// A write-back paused where its journal is whole on the disk and the pair
// is about to change.
struct PausedWriteBack {
  explicit PausedWriteBack(const FolderFiles& before) {
    WriteFolder(Folder.Path(), before);
    std::size_t pauseAt = 0;
    {
      TempFolder copy;
      WriteFolder(copy.Path(), before);
      pauseAt = JournalOnDisk(LoggedCalls(RunWithFault(copy.Path(), ReplaceA, 0, 0)), "SET.pck-journal") + 1;
    }
    Writer = std::make_unique<ChildProcess>(FaultSetup(Folder.Path(), ReplaceA, pauseAt, PauseThere));
    Paused = AwaitText(*Writer, ErrorsOf, "paused\n");
    Journal = ReadFileBytes(Folder / "SET.pck-journal");
  }
  void Resume() const { WriteFileBytes(Folder / "RESUME", {}); }

  TempFolder Folder;
  std::unique_ptr<ChildProcess> Writer;
  bool Paused = false;
  Bytes Journal;
};

TEST_P(WaitForWriteBackTest, SaysItWaitsAndWorksOnTheFinishedPair) {
  const WaitCase& c = GetParam();
  const FolderFiles before = c.StrayEntry ? MakeSetWithStrayEntry() : MakeSet();
  const Alone replaced = RunAlone(before, ReplaceA);
  const Alone expected = RunAlone(replaced.Files, c.Arguments, c.Status);
  if (c.StrayEntry) {
    const Alone onTheOldPair = RunAlone(before, c.Arguments, c.Status);
    ASSERT_TRUE(onTheOldPair.Output != expected.Output || onTheOldPair.Files != expected.Files)
        << "the old pair reads alike";
  }

  PausedWriteBack writeBack(before);
  ASSERT_TRUE(writeBack.Paused);
  ChildProcess other(GlimmetSetup(writeBack.Folder.Path(), c.Arguments));
  ASSERT_TRUE(AwaitText(other, OutputOf, Waiting)) << other.Output();
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(other.Wait(0ms).has_value()) << "it did not wait: " << other.Output();
  EXPECT_EQ(ReadFileBytes(writeBack.Folder / "SET.pck-journal"), writeBack.Journal);

  writeBack.Resume();
  EXPECT_EQ(writeBack.Writer->Wait(60s), 0);
  EXPECT_EQ(writeBack.Writer->Output(), replaced.Output);
  EXPECT_EQ(other.Wait(60s), c.Status);
  EXPECT_EQ(other.Output(), BannerText + Waiting + expected.Output.substr(BannerText.size()));
  FolderFiles after = ReadFolder(writeBack.Folder.Path());
  after.erase("RESUME");
  EXPECT_EQ(after, expected.Files);
}

// Ctrl-C ends the wait as it ends any wait; the write-back goes on.
TEST(WaitForWriteBack, CtrlCEndsTheWaitWithCaretCAndStatus255) {
  const FolderFiles before = MakeSet();
  const Alone replaced = RunAlone(before, ReplaceA);
  PausedWriteBack writeBack(before);
  ASSERT_TRUE(writeBack.Paused);
  ChildProcess reader(GlimmetSetup(writeBack.Folder.Path(), {"x", "SET"}));
  ASSERT_TRUE(AwaitText(reader, OutputOf, Waiting)) << reader.Output();
  reader.Signal(SIGINT);
  EXPECT_EQ(reader.Wait(10s), 255);
  EXPECT_EQ(reader.Output(), BannerText + Waiting + "^C\r\n");

  writeBack.Resume();
  EXPECT_EQ(writeBack.Writer->Wait(60s), 0);
  FolderFiles after = ReadFolder(writeBack.Folder.Path());
  after.erase("RESUME");
  EXPECT_EQ(after, replaced.Files);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitForWriteBackTest,
                         ::testing::Values(WaitCase{"ExtractAll", {"x", "SET"}},
                                           WaitCase{"ExtractOne", {"e", "SET", "2", "OUT.bmp"}},
                                           WaitCase{"Replace", ReplaceB},
                                           WaitCase{"Check", {"--check", "SET"}, true, 10},
                                           WaitCase{"RebuildTab", {"--rebuild-tab", "SET"}, true, 0}),
                         CaseName());

// A rebuild and a replacement started together: one waits for the other,
// each does its whole work on the pair the other left, and the set ends
// sound whichever went first (only the copy of the old TAB file tells).
TEST(Concurrency, RebuildTabBesideAReplacementLeavesASoundSet) {
  const std::vector<std::string> rebuild = {"--rebuild-tab", "SET"};
  const FolderFiles before = MakeSetWithStrayEntry();
  const Alone rebuildFirst = RunAlone(RunAlone(before, rebuild).Files, ReplaceA);
  const Alone replaceFirst = RunAlone(RunAlone(before, ReplaceA).Files, rebuild);
  const std::string rebuilt = RunAlone(before, rebuild).Output;
  const std::string replaced = RunAlone(before, ReplaceA).Output;
  for (int pair = 0; pair < 10; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    TempFolder folder;
    WriteFolder(folder.Path(), before);
    StartTogether(folder.Path(), rebuild, rebuilt, ReplaceA, replaced);
    const FolderFiles after = ReadFolder(folder.Path());
    EXPECT_TRUE(after == rebuildFirst.Files || after == replaceFirst.Files) << "a change lost, or the set damaged";
    const GlimmetRun check = RunGlimmet(folder.Path(), {"--check", "SET"});
    EXPECT_EQ(check.Status, 0) << check.Stdout;
    if (HasFailure()) return;
  }
}

}  // namespace
