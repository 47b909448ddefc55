// Runs on one set at the same time: a write-back has the set alone, a run
// that only reads shares it with other readers, and a run that has to wait
// says so once and can be stopped with Ctrl-C while it waits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <atomic>
#include <functional>
#include <thread>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/FaultRuns.h"
#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"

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
  WriteFileBytes(folder / "A.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 4, 40));
  WriteFileBytes(folder / "B.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 40, 41));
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
  WriteFileBytes(folder / "A.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 4, 40));
  WriteFileBytes(folder / "B.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 40, 41));
  return ReadFolder(folder.Path());
}

// The output without a "Waiting" line right after the banner; waited tells
// whether it was there.
std::string WithoutWaiting(const std::string& output, bool& waited) {
  waited = output.starts_with(BannerText + Waiting);
  return waited ? BannerText + output.substr(BannerText.size() + Waiting.size()) : output;
}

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
    Paused = AwaitOutput(*Writer, "paused\n", true);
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
  ASSERT_TRUE(AwaitOutput(other, Waiting)) << other.Output();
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
  ASSERT_TRUE(AwaitOutput(reader, Waiting)) << reader.Output();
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

// An x that holds the set, paused before it creates its first picture.
struct PausedReader {
  explicit PausedReader(const std::string& folder) : Folder(folder) {
    std::size_t create = 0;
    {
      TempFolder copy;
      WriteFolder(copy.Path(), ReadFolder(folder));
      create = FindCall(LoggedCalls(RunWithFault(copy.Path(), {"x", "SET"}, 0, 0)), 0, "create", "SET001.bmp");
    }
    Reader = std::make_unique<ChildProcess>(FaultSetup(folder, {"x", "SET"}, create, PauseThere));
    Paused = create > 0 && AwaitOutput(*Reader, "paused\n", true);
  }
  void Resume() const { WriteFileBytes(Folder + "/RESUME", {}); }

  std::string Folder;
  std::unique_ptr<ChildProcess> Reader;
  bool Paused = false;
};

const std::vector<std::string> ExtractTwo = {"e", "SET", "2", "OUT.bmp"};

// A reader that holds the set, paused; an r that waits for it; and an e
// that came after the r, waiting behind it.
struct QueueBehindAWriter {
  explicit QueueBehindAWriter(const FolderFiles& before) {
    WriteFolder(Folder.Path(), before);
    First = std::make_unique<PausedReader>(Folder.Path());
    if (!First->Paused) return;
    Writer = std::make_unique<ChildProcess>(GlimmetSetup(Folder.Path(), ReplaceA));
    if (!AwaitOutput(*Writer, Waiting)) return;
    Later = std::make_unique<ChildProcess>(GlimmetSetup(Folder.Path(), ExtractTwo));
    LaterWaits = AwaitOutput(*Later, Waiting);
  }

  TempFolder Folder;
  std::unique_ptr<PausedReader> First;
  std::unique_ptr<ChildProcess> Writer;
  std::unique_ptr<ChildProcess> Later;
  bool LaterWaits = false;
};

// An r that waits for a reader marks the set as wanted: a reader that
// comes after it waits behind it, and reads the pair r leaves.
TEST(WriterQueue, AReaderThatComesWhileAWriterWaitsWaitsBehindIt) {
  const FolderFiles before = MakeSet();
  const Alone replaced = RunAlone(before, ReplaceA);
  const Alone expected = RunAlone(replaced.Files, ExtractTwo);
  const QueueBehindAWriter queue(before);
  ASSERT_TRUE(queue.LaterWaits) << "the later reader did not wait";

  queue.First->Resume();
  EXPECT_EQ(queue.First->Reader->Wait(60s), 0);
  EXPECT_EQ(queue.Writer->Wait(60s), 0);
  EXPECT_EQ(queue.Writer->Output(), BannerText + Waiting + replaced.Output.substr(BannerText.size()));
  EXPECT_EQ(queue.Later->Wait(60s), 0);
  EXPECT_EQ(queue.Later->Output(), BannerText + Waiting + expected.Output.substr(BannerText.size()));
  EXPECT_EQ(ReadFileBytes(queue.Folder / "OUT.bmp"), expected.Files.at("OUT.bmp")) << "the later reader read the old pair";
}

// Whether a run holds the mark of a writer that wants the set: the one
// byte past the set's lock, which only a writer takes alone.
bool WriterWantsTheSet(const std::string& pck) {
  const int fd = ::open(pck.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = off_t{1} << 62;
  probe.l_len = 1;
  const bool wanted = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
  ::close(fd);
  return wanted;
}

// Readers in loops keep the set shared without a moment free. An r among
// them waits for the readers that held the set when it came, not for those
// that come after it: it ends, and no reader that started once r had
// marked the set read the pair before r changed it.
TEST(WriterQueue, AnRAmongReadersInLoopsWaitsOnlyForTheReadersBeforeIt) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << "wine keeps its locks to itself";
  const FolderFiles before = MakeSet();
  const Bytes oldPicture = RunAlone(before, ExtractTwo).Files.at("OUT.bmp");
  const Bytes newPicture = RunAlone(RunAlone(before, ReplaceA).Files, ExtractTwo).Files.at("OUT.bmp");
  ASSERT_NE(oldPicture, newPicture);
  TempFolder folder;
  WriteFolder(folder.Path(), before);
  // The set is held from the start, so that r has to wait.
  const PausedReader anchor(folder.Path());
  ASSERT_TRUE(anchor.Paused);

  constexpr int Loops = 4;
  std::atomic<bool> stop = false;
  std::atomic<int> rounds = 0;
  std::atomic<int> oldAfterTheMark = 0;
  std::atomic<int> failed = 0;
  std::vector<std::thread> loops;
  for (int loop = 0; loop < Loops; ++loop) {
    loops.emplace_back([&, loop] {
      const std::string out = "OUT" + std::to_string(loop) + ".bmp";
      for (int round = 0; round < 2000 && !stop; ++round) {
        // Marked now, the set is r's before this reader comes.
        const bool after = WriterWantsTheSet(folder / "SET.pck");
        const GlimmetRun run = RunGlimmet(folder.Path(), {"e", "SET", "2", out});
        if (run.Status != 0) ++failed;
        if (after && ReadFileBytes(folder / out) == oldPicture) ++oldAfterTheMark;
        ++rounds;
      }
    });
  }
  const auto awaitThat = [](const std::function<bool()>& done) {
    for (auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;) {
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  };
  EXPECT_TRUE(awaitThat([&] { return rounds >= 2 * Loops; })) << "the readers do not run beside each other";
  ChildProcess writer(GlimmetSetup(folder.Path(), ReplaceA));
  EXPECT_TRUE(awaitThat([&] { return WriterWantsTheSet(folder / "SET.pck"); })) << "r never marked the set";
  // A reader that surely comes after the mark (the loops' readers may all
  // be on their way in, started before it).
  ChildProcess late(GlimmetSetup(folder.Path(), {"e", "SET", "2", "LATE.bmp"}));
  anchor.Resume();
  EXPECT_EQ(writer.Wait(60s), 0) << "r still waits among the readers";
  stop = true;
  for (std::thread& loop : loops) loop.join();
  EXPECT_EQ(anchor.Reader->Wait(60s), 0);
  EXPECT_EQ(late.Wait(60s), 0);
  EXPECT_EQ(ReadFileBytes(folder / "LATE.bmp"), newPicture) << "a reader that came after r marked the set read it before r";
  EXPECT_EQ(oldAfterTheMark, 0) << "readers that came after r marked the set read it before r";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ReadFileBytes(folder / "OUT0.bmp"), newPicture);
}

// Ctrl-C ends any wait for the set: a writer waiting for readers, and a
// reader waiting behind a writer that waits.
TEST(WaitForReaders, CtrlCEndsTheWaitOfAWriterAndOfAReaderBehindIt) {
  const FolderFiles before = MakeSet();
  const QueueBehindAWriter queue(before);
  ASSERT_TRUE(queue.LaterWaits) << "the later reader did not wait";
  for (ChildProcess* waiting : {queue.Later.get(), queue.Writer.get()}) {
    waiting->Signal(SIGINT);
    EXPECT_EQ(waiting->Wait(10s), 255);
    EXPECT_EQ(waiting->Output(), BannerText + Waiting + "^C\r\n");
  }

  // The set stands as it was; nothing is left held.
  queue.First->Resume();
  EXPECT_EQ(queue.First->Reader->Wait(60s), 0);
  const TempFolder& folder = queue.Folder;
  FolderFiles after = ReadFolder(folder.Path());
  std::erase_if(after, [&](const auto& file) { return !before.contains(file.first); });
  EXPECT_EQ(after, before);
  EXPECT_EQ(RunGlimmet(folder.Path(), ReplaceA).Stdout, RunAlone(before, ReplaceA).Output);
}

}  // namespace
