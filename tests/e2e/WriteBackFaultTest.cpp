// Every call of a write-back, failed in turn and then killed in turn: r (or
// --rebuild-tab) either leaves the pair as it was or finishes it, and after a
// kill the next command finds one or the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>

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
};
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.Name; }

// A small first picture, then four pictures of two splice blocks each: what
// lies behind picture 1 or 2 moves in several blocks. Without a TAB file the
// set is one picture of several blocks, or a small one to append to.
std::vector<Bytes> SweepPictures(const SweepCase& c) {
  if (c.RebuildFrom) {
    std::vector<Bytes> pictures = {SolidPicture(2, 1)};
    for (std::uint8_t colour = 2; colour < 6; ++colour) pictures.push_back(SolidPicture(62, colour));
    return pictures;
  }
  if (c.TabEntryBytes == 0)
    return {c.Number == "2" || c.NewRows == 1 ? PaddedPicture(3 * FaultRunBlock + 300, 3) : SolidPicture(1, 3)};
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
  }
  cases.push_back({"NoTabLonger", 0, "1", 4});
  cases.push_back({"NoTabShorter", 0, "1", 1});
  cases.push_back({"NoTabAppend", 0, "2", 3});
  // A TAB file that hides picture 3 inside picture 2 (so the new one is
  // longer), one with an offset in the last row of picture 3 (so the new one
  // is shorter), and none. Offsets count in pictures, 10 standing for the
  // last row of picture 3.
  for (const int width : {2, 4}) {
    const std::string tab = std::to_string(width) + "ByteTab";
    cases.push_back({"Rebuild" + tab + "Longer", width, "", 0, std::vector<std::size_t>{0, 1, 3, 4}});
    cases.push_back({"Rebuild" + tab + "Shorter", width, "", 0, std::vector<std::size_t>{0, 1, 2, 10, 3, 4}});
  }
  cases.push_back({"RebuildNoTab", 0, "", 0, std::vector<std::size_t>{}});
  return cases;
}

// The TAB file the rebuild starts from.
Bytes DamagedTab(const SweepCase& c, const std::vector<Bytes>& pictures) {
  std::vector<std::uint64_t> starts = {0};
  for (const Bytes& picture : pictures) starts.push_back(starts.back() + picture.size());
  std::vector<std::uint64_t> listed;
  for (const std::size_t k : *c.RebuildFrom) listed.push_back(k == 10 ? starts[3] - 6 : starts[k]);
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
  return {"r", "SET", c.Number, "PIC.bmp"};
}

// What a run prints before the error of a call that failed: any of these.
std::vector<std::string> ProgressBeforeAnError(const SweepCase& c) {
  if (c.RebuildFrom)
    return {"", "Writing SET.tab-old ... ", "Writing SET.tab-old ... Done.\r\nWriting SET.tab ... ", "Writing SET.tab ... "};
  return {"", "Reading PIC.bmp ... "};
}

std::string FinishedOutput(const SweepCase& c) {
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
    WriteFileBytes(folder / "PIC.bmp", SolidPictureBmp(Xcom1Palette, std::max(c.NewRows, 1), 40));
    sweep.Before = ReadFolder(folder.Path());
    const GlimmetRun run = RunWithFault(folder.Path(), ReplaceArguments(c), 0, 0);
    EXPECT_EQ(run.Stdout, BannerText + FinishedOutput(c));
    sweep.Finished = ReadFolder(folder.Path());
    sweep.Calls = LoggedCalls(run);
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

    // The error is the one of the call that failed, not of the rollback.
    const FileCall& call = sweep.Calls[k - 1];
    const std::string error = "Runtime error 005 at " + call.Operation + " " + call.Name + ".\r\n";
    const std::vector<std::string> progress = ProgressBeforeAnError(c);
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(),
                            [&](const std::string& before) { return run.Stdout == BannerText + before + error; }))
        << run.Stdout;
    EXPECT_EQ(run.Status, EIO);
    const FolderFiles after = ReadFolder(folder.Path());
    EXPECT_TRUE(WithoutOldTab(after) == sweep.Before || after == sweep.Finished)
        << "a pair half old and half new, or a journal left";
    if (HasFailure()) return;
  }
}

TEST_P(WriteBackFaultTest, AfterAKillAtEveryCallTheNextCommandReadsTheOldPairOrTheFinishedOne) {
  const SweepCase& c = GetParam();
  const Sweep sweep = Prepare(c);
  const std::string restored = "Restored SET.pck from SET.pck-journal.\r\n";
  for (std::size_t k = 1; k <= sweep.Calls.size(); ++k) {
    SCOPED_TRACE(Trace(sweep, k));
    TempFolder folder;
    WriteFolder(folder.Path(), sweep.Before);
    const GlimmetRun killed = RunWithFault(folder.Path(), ReplaceArguments(c), k, KillThere);
    EXPECT_EQ(killed.Status, KilledStatus());

    const GlimmetRun extract = RunGlimmet(folder.Path(), {"x", "SET"});
    EXPECT_EQ(extract.Status, 0);
    FolderFiles after = ReadFolder(folder.Path());
    std::erase_if(after, [](const auto& file) { return file.first.ends_with(".bmp") && file.first != "PIC.bmp"; });
    if (WithoutOldTab(after) == sweep.Before) {
      const bool putBack = extract.Stdout.starts_with(BannerText + restored);
      const std::string rest = extract.Stdout.substr(putBack ? BannerText.size() + restored.size() : 0);
      EXPECT_EQ(putBack ? BannerText + rest : extract.Stdout, sweep.ExtractBefore);
    } else {
      EXPECT_EQ(after, sweep.Finished) << "a pair half old and half new, or a journal left";
      EXPECT_EQ(extract.Stdout, sweep.ExtractFinished);
    }
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteBackFaultTest, ::testing::ValuesIn(Cases()), CaseName());

}  // namespace
