// Every call of a write-back, failed in turn and then killed in turn: r (or
// --rebuild-tab) either leaves the pair as it was or finishes it, and after a
// kill the next command finds one or the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

#include "archive/Journal.h"
#include "base/Canvas.h"
#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/FaultRuns.h"
#include "support/ProgramTexts.h"

namespace {

struct SweepCase {
  std::string Name;
  int TabEntryBytes;  // 0: no TAB file
  std::string Number;
  int NewRows;
  // --rebuild-tab of a TAB file that lists these pictures (none: no TAB
  // file), in place of r.
  std::optional<std::vector<std::size_t>> RebuildFrom = std::nullopt;
  // --sheet r of a sheet whose cells draw PIC.bmp's rows in place of these
  // pictures, counted from 0 (past the last picture: appended), in place of
  // r.
  std::vector<std::size_t> SheetCells = {};
};
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.Name; }

// A small first picture, then four pictures of two splice blocks each: what
// lies behind picture 1 or 2 moves in several blocks. Without a TAB file the
// set is one picture of several blocks (one code, as a walk finds it too), or
// a small one to append to.
std::vector<Bytes> SweepPictures(const SweepCase& c) {
  if (c.RebuildFrom) {
    std::vector<Bytes> pictures = {SolidPicture(2, 1)};
    for (std::uint8_t colour = 2; colour < 6; ++colour) pictures.push_back(SolidPicture(62, colour));
    return pictures;
  }
  if (c.TabEntryBytes == 0)
    return {c.Number == "2" || c.NewRows == 1 ? SkippingPicture(3 * FaultRunBlock + 300, 3) : SolidPicture(1, 3)};
  std::vector<Bytes> pictures = {SolidPicture(2, 1)};
  for (std::uint8_t colour = 2; colour < 6; ++colour) pictures.push_back(PaddedPicture(2 * FaultRunBlock, colour));
  return pictures;
}

std::vector<SweepCase> Cases() {
  std::vector<SweepCase> cases;
  for (const int width : {2, 4}) {
    const std::string tab = std::to_string(width) + "ByteTab";
    cases.push_back({tab + "Longer", width, "1", 4});
    cases.push_back({tab + "Shorter", width, "2", 1});
    cases.push_back({tab + "Append", width, "9", 3});
    // A code of the old length, and the last picture: only the bytes they
    // overwrite are saved and written, the TAB file is left alone.
    cases.push_back({tab + "SameLength", width, "1", 2});
    cases.push_back({tab + "LastPicture", width, "5", 4});
    // Pictures 1 and 3 and two appended, all in one write-back.
    cases.push_back({tab + "SheetOfSeveralPictures", width, "", 4, std::nullopt, {0, 2, 5, 6}});
  }
  cases.push_back({"NoTabLonger", 0, "1", 4});
  cases.push_back({"NoTabShorter", 0, "1", 1});
  cases.push_back({"NoTabAppend", 0, "2", 3});
  // A TAB file that hides picture 3 inside picture 2 (so the new one is
  // longer), one with an offset in the last row of picture 3 (so the new one
  // is shorter), one with offsets in its last rows that make it more than 4
  // bytes longer than the new one (whose journal, saving no PCK byte, must
  // still be put back after a kill), and none. Offsets count in pictures,
  // 10, 11 and 12 standing for places in the last row of picture 3.
  for (const int width : {2, 4}) {
    const std::string tab = std::to_string(width) + "ByteTab";
    cases.push_back({"Rebuild" + tab + "Longer", width, "", 0, std::vector<std::size_t>{0, 1, 3, 4}});
    cases.push_back({"Rebuild" + tab + "Shorter", width, "", 0, std::vector<std::size_t>{0, 1, 2, 10, 3, 4}});
  }
  cases.push_back({"Rebuild2ByteTabMuchShorter", 2, "", 0, std::vector<std::size_t>{0, 1, 2, 12, 11, 10, 3, 4}});
  cases.push_back({"Rebuild4ByteTabMuchShorter", 4, "", 0, std::vector<std::size_t>{0, 1, 2, 11, 10, 3, 4}});
  cases.push_back({"RebuildNoTab", 0, "", 0, std::vector<std::size_t>{}});
  return cases;
}

// The TAB file the rebuild starts from.
Bytes DamagedTab(const SweepCase& c, const std::vector<Bytes>& pictures) {
  std::vector<std::uint64_t> starts = {0};
  for (const Bytes& picture : pictures) starts.push_back(starts.back() + picture.size());
  std::vector<std::uint64_t> listed;
  for (const std::size_t k : *c.RebuildFrom) listed.push_back(k >= 10 ? starts[3] - 6 - 2 * (k - 10) : starts[k]);
  return TabFile(listed, c.TabEntryBytes);
}

// What the sweep compares against: the pair before and after a whole run,
// the calls of that run, and what x prints for either pair.
struct Sweep {
  FolderFiles Before;  // the pair and PIC.bmp
  FolderFiles Finished;
  std::vector<FileCall> Calls;
  std::string ExtractBefore;
  std::string ExtractFinished;
};

std::vector<std::string> ReplaceArguments(const SweepCase& c) {
  if (c.RebuildFrom) return {"--rebuild-tab", "SET"};
  if (!c.SheetCells.empty()) return {"--sheet", "r", "SET"};
  return {"r", "SET", c.Number, "PIC.bmp"};
}

// A sheet of 8 cells of 62 rows (the set's tallest picture) that shows
// each picture of SweepPictures as x draws it, but for the cells of c, which
// draw the rows of PIC.bmp; the last cell is blank.
Bytes EditedSheet(const SweepCase& c) {
  constexpr std::size_t width = 8 * 32;
  Bytes pixels(width * MaxRows, TransparentIndex);
  const auto fill = [&pixels](std::size_t cell, std::size_t rows, std::uint8_t colour) {
    for (std::size_t y = 0; y < rows; ++y) std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * width + 32 * cell), 32, colour);
  };
  fill(0, 2, 1);
  for (std::size_t cell = 1; cell < 5; ++cell) fill(cell, MaxRows, static_cast<std::uint8_t>(cell + 1));
  for (const std::size_t cell : c.SheetCells) {
    fill(cell, MaxRows, TransparentIndex);
    fill(cell, static_cast<std::size_t>(c.NewRows), 40);
  }
  return BuildBmp(PaletteEntries(GameColours(Game::Xcom1), AllIndexes()), pixels, {.Width = width});
}

// What a run prints before the error of a call that failed: any of these.
std::vector<std::string> ProgressBeforeAnError(const SweepCase& c) {
  if (c.RebuildFrom)
    return {"", "Writing SET.tab-old ... ", "Writing SET.tab-old ... Done.\r\nWriting SET.tab ... ", "Writing SET.tab ... "};
  if (!c.SheetCells.empty()) return {"", "Reading SET-sheet.bmp ... "};
  return {"", "Reading PIC.bmp ... "};
}

std::string FinishedOutput(const SweepCase& c) {
  if (!c.SheetCells.empty()) return "Reading SET-sheet.bmp ... Done.\r\nReplaced 2 pictures and appended 2.\r\n";
  if (!c.RebuildFrom) return "Reading PIC.bmp ... Done.\r\n";
  return std::string(c.TabEntryBytes > 0 ? "Writing SET.tab-old ... Done.\r\n" : "") +
         "Writing SET.tab ... Done.\r\nSET.tab lists 5 pictures and describes SET.pck.\r\n";
}

// The pair (and PIC.bmp) without the copy a rebuild makes of the old TAB
// file before the pair changes: after a failed or killed run it may stand
// whole or in part.
FolderFiles WithoutOldTab(FolderFiles files) {
  files.erase("SET.tab-old");
  return files;
}

std::string ExtractOutput(const FolderFiles& files) {
  TempFolder folder;
  WriteFolder(folder.Path(), files);
  const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "SET"});
  EXPECT_EQ(run.Status, 0) << run.Stdout;
  return run.Stdout;
}

Sweep Prepare(const SweepCase& c) {
  Sweep sweep;
  {
    TempFolder folder;
    const std::vector<Bytes> pictures = SweepPictures(c);
    WriteSpriteSet(folder / "SET", pictures, {.TabEntryBytes = c.TabEntryBytes});
    if (c.RebuildFrom && c.TabEntryBytes > 0) WriteFileBytes(folder / "SET.tab", DamagedTab(c, pictures));
    WriteFileBytes(folder / "PIC.bmp", SolidPictureBmp(GameColours(Game::Xcom1), std::max(c.NewRows, 1), 40));
    if (!c.SheetCells.empty()) WriteFileBytes(folder / "SET-sheet.bmp", EditedSheet(c));
    sweep.Before = ReadFolder(folder.Path());
    const GlimmetRun run = RunWithFault(folder.Path(), ReplaceArguments(c), 0, 0);
    EXPECT_EQ(run.Stdout, BannerText + FinishedOutput(c));
    sweep.Finished = ReadFolder(folder.Path());
    sweep.Calls = LoggedCalls(run);
    if (c.Name.ends_with("MuchShorter")) {
      EXPECT_GT(sweep.Before.at("SET.tab").size(), sweep.Finished.at("SET.tab").size() + 4);
    }
  }
  // The build with the seam writes what the program writes.
  TempFolder folder;
  WriteFolder(folder.Path(), sweep.Before);
  RunGlimmet(folder.Path(), ReplaceArguments(c));
  EXPECT_EQ(ReadFolder(folder.Path()), sweep.Finished);
  EXPECT_NE(sweep.Finished, sweep.Before);
  sweep.ExtractBefore = ExtractOutput(sweep.Before);
  sweep.ExtractFinished = ExtractOutput(sweep.Finished);
  return sweep;
}

std::string Trace(const Sweep& sweep, std::size_t k) {
  const FileCall& call = sweep.Calls[k - 1];
  return "call " + std::to_string(k) + " of " + std::to_string(sweep.Calls.size()) + ": " + call.Operation + " " +
         call.Name;
}

// What x after a cut-off write-back prints and leaves: the pair (its BMP
// files left out, PIC.bmp and the sheet kept), its text, and that text
// without the "Restored" line of a pair put back.
struct NextCommand {
  FolderFiles After;
  std::string Stdout;
  std::string StdoutPutBack;
};

NextCommand ExtractAfterwards(const TempFolder& folder) {
  const GlimmetRun extract = RunGlimmet(folder.Path(), {"x", "SET"});
  EXPECT_EQ(extract.Status, 0);
  EXPECT_EQ(extract.Stdout.find("Ignored"), std::string::npos) << "the write-back's own journal did not fit";
  NextCommand next{ReadFolder(folder.Path()), extract.Stdout, extract.Stdout};
  // x writes SET001.bmp and so on.
  std::erase_if(next.After, [](const auto& file) { return file.first.starts_with("SET0"); });
  const std::string restored = BannerText + "Restored SET.pck from SET.pck-journal.\r\n";
  if (next.Stdout.starts_with(restored)) next.StdoutPutBack = BannerText + next.Stdout.substr(restored.size());
  return next;
}

// The run ended with the error of the call that failed (EIO), not of the
// rollback, after the progress it had printed by then.
void ExpectErrorOf(const GlimmetRun& run, const SweepCase& c, const FileCall& call) {
  const std::string error = "Runtime error 005 at " + call.Operation + " " + call.Name + ".\r\n";
  const std::vector<std::string> progress = ProgressBeforeAnError(c);
  EXPECT_TRUE(std::any_of(progress.begin(), progress.end(),
                          [&](const std::string& before) { return run.Stdout == BannerText + before + error; }))
      << run.Stdout;
  EXPECT_EQ(run.Status, EIO);
}

// A journal left whole records the lengths the write-back leads to: those
// of the finished pair.
void ExpectWhereItLeads(const FolderFiles& left, const Sweep& sweep) {
  const auto journal = left.find("SET.pck-journal");
  if (journal == left.end()) return;
  const std::optional<JournalHeader> header = ParseJournalHeader(journal->second, journal->second.size());
  if (!header) return;
  EXPECT_EQ(header->Version, 2);
  EXPECT_EQ(header->NewPckLength, sweep.Finished.at("SET.pck").size());
  EXPECT_EQ(header->NewTabLength, sweep.Finished.at("SET.tab").size());
}

class WriteBackFaultTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(WriteBackFaultTest, EveryFailedCallLeavesTheOldPairOrTheFinishedOne) {
  const SweepCase& c = GetParam();
  const Sweep sweep = Prepare(c);
  ASSERT_GT(sweep.Calls.size(), 10u);
  for (std::size_t k = 1; k <= sweep.Calls.size(); ++k) {
    SCOPED_TRACE(Trace(sweep, k));
    TempFolder folder;
    WriteFolder(folder.Path(), sweep.Before);
    const GlimmetRun run = RunWithFault(folder.Path(), ReplaceArguments(c), k, EIO);

    // Once the journal is deleted the change stands, whatever fails after.
    const FileCall& call = sweep.Calls[k - 1];
    if (k > FindCall(sweep.Calls, 0, "remove", "SET.pck-journal")) {
      EXPECT_EQ(run.Stdout, BannerText + FinishedOutput(c));
      EXPECT_EQ(run.Status, 0);
      EXPECT_EQ(ReadFolder(folder.Path()), sweep.Finished);
      continue;
    }
    ExpectErrorOf(run, c, call);
    const FolderFiles after = ReadFolder(folder.Path());
    EXPECT_TRUE(WithoutOldTab(after) == sweep.Before || after == sweep.Finished)
        << "a pair half old and half new, or a journal left";
    if (HasFailure()) return;
  }
}

TEST_P(WriteBackFaultTest, AfterAKillAtEveryCallTheNextCommandReadsTheOldPairOrTheFinishedOne) {
  const SweepCase& c = GetParam();
  const Sweep sweep = Prepare(c);
  for (std::size_t k = 1; k <= sweep.Calls.size(); ++k) {
    SCOPED_TRACE(Trace(sweep, k));
    TempFolder folder;
    WriteFolder(folder.Path(), sweep.Before);
    const GlimmetRun killed = RunWithFault(folder.Path(), ReplaceArguments(c), k, KillThere);
    EXPECT_EQ(killed.Status, KilledStatus());
    ExpectWhereItLeads(ReadFolder(folder.Path()), sweep);

    const NextCommand next = ExtractAfterwards(folder);
    if (WithoutOldTab(next.After) == sweep.Before) {
      EXPECT_EQ(next.StdoutPutBack, sweep.ExtractBefore);
    } else {
      EXPECT_EQ(next.After, sweep.Finished) << "a pair half old and half new, or a journal left";
      EXPECT_EQ(next.Stdout, sweep.ExtractFinished);
    }
    if (HasFailure()) return;
  }
}

// A disk that has gone bad fails every call from some call on, the rollback's
// too: r reports the first failure, the journal stays, and the next command
// puts the pair back. Once the journal is deleted the change stands.
TEST_P(WriteBackFaultTest, AfterAPersistentFaultFromEveryCallTheNextCommandReadsTheOldPairOrTheFinishedOne) {
  const SweepCase& c = GetParam();
  const Sweep sweep = Prepare(c);
  const std::size_t removed = FindCall(sweep.Calls, 0, "remove", "SET.pck-journal");
  ASSERT_GT(removed, 0u);
  for (std::size_t k = 1; k <= sweep.Calls.size(); ++k) {
    SCOPED_TRACE(Trace(sweep, k));
    TempFolder folder;
    WriteFolder(folder.Path(), sweep.Before);
    const GlimmetRun run = RunWithPersistentFault(folder.Path(), ReplaceArguments(c), k, EIO);
    const FileCall& call = sweep.Calls[k - 1];
    if (k > removed) {
      EXPECT_EQ(run.Stdout, BannerText + FinishedOutput(c));
      EXPECT_EQ(run.Status, 0);
    } else {
      ExpectErrorOf(run, c, call);
    }

    const NextCommand next = ExtractAfterwards(folder);
    if (k > removed) {
      EXPECT_EQ(next.After, sweep.Finished);
      EXPECT_EQ(next.Stdout, sweep.ExtractFinished);
    } else {
      // The r that failed said so: its change does not stand.
      EXPECT_EQ(WithoutOldTab(next.After), sweep.Before) << "a pair half old and half new, or a failed r's change kept";
      EXPECT_EQ(next.StdoutPutBack, sweep.ExtractBefore);
    }
    if (HasFailure()) return;
  }
}

bool ChangesBytes(const FileCall& call) {
  return call.Operation == "write" || call.Operation == "truncate" || call.Operation == "create";
}

bool OfThePair(const FileCall& call) { return call.Name == "SET.pck" || call.Name == "SET.tab"; }

// The order that a power cut at any moment relies on, read from the calls of
// a whole write-back: the pair is not touched before the journal and its
// folder entry are on the disk (but for setting room aside, which changes
// nothing a read sees), and the journal goes only after the last flush of
// each file written, and of the folder of a TAB file created.
TEST_P(WriteBackFaultTest, ThePairChangesOnlyWhileTheJournalIsOnTheDisk) {
  const SweepCase& c = GetParam();
  const Sweep sweep = Prepare(c);
  const std::vector<FileCall>& calls = sweep.Calls;
  const std::string journal = "SET.pck-journal";
  const std::size_t created = FindCall(calls, 0, "create", journal);
  const std::size_t onDisk = JournalOnDisk(calls, journal);
  const std::size_t removed = FindCall(calls, 0, "remove", journal);
  ASSERT_GT(created, 0u);
  ASSERT_GT(onDisk, created);
  ASSERT_GT(removed, onDisk);
  ASSERT_EQ(FindCall(calls, removed, "remove", journal), 0u);

  std::map<std::string, int> reservations;
  std::map<std::string, std::size_t> lastChange;
  std::map<std::string, std::size_t> lastFlush;
  bool tabCreated = false;
  std::size_t tabFolderFlushed = 0;
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    const FileCall& call = calls[k - 1];
    SCOPED_TRACE(Trace(sweep, k));
    if (!OfThePair(call)) continue;
    if (ChangesBytes(call)) {
      if (k < created) {
        EXPECT_EQ(call.Operation, "write") << "the pair changed before its journal was begun";
        EXPECT_LE(++reservations[call.Name], 1) << "more than the room set aside";
      } else {
        EXPECT_GT(k, onDisk) << "the pair changed before its journal was on the disk";
        lastChange[call.Name] = k;
        if (call.Operation == "create") tabCreated = true;
      }
    }
    if (call.Operation == "flush" && k > onDisk) {
      // A file's flush, or, after the TAB file's create, its folder's.
      if (tabCreated && call.Name == "SET.tab" && lastFlush.contains("SET.tab")) tabFolderFlushed = k;
      lastFlush[call.Name] = k;
    }
  }
  EXPECT_FALSE(lastChange.empty());
  for (const auto& [name, change] : lastChange) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(lastFlush.contains(name)) << "written and never flushed";
    EXPECT_GT(lastFlush[name], change) << "written after its last flush";
    EXPECT_LT(lastFlush[name], removed) << "the journal went before the file was on the disk";
  }
  EXPECT_EQ(tabCreated, c.TabEntryBytes == 0);
  if (tabCreated) {
    EXPECT_GT(tabFolderFlushed, lastChange["SET.tab"]) << "the new TAB file's folder entry was never flushed";
    EXPECT_LT(tabFolderFlushed, removed);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteBackFaultTest, ::testing::ValuesIn(Cases()), CaseName());

}  // namespace
