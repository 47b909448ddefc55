// A replacement that runs out of room, or may not write a file, leaves the
// set as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "archive/PictureCode.h"
#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/PlainWalk.h"
#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"
#include "support/RunGlimmet.h"
#include "support/SmallDisk.h"

namespace {

// Three pictures whose PCK file ends 6 bytes before the end of its second
// page. Replacing the first (100 bytes) with a picture of 4 rows (130 bytes)
// makes it 30 bytes longer, less than a splice block, so the bytes behind it
// move in 8 whole blocks and a short one.
std::vector<Bytes> NearlyTwoPages() {
  std::vector<Bytes> pictures;
  for (const std::size_t size : {std::size_t{100}, std::size_t{4000}, 2 * Page - 6 - 4100}) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(size + i * 7);
    pictures.push_back(bytes);
  }
  return pictures;
}

const Bytes LongerPicture = SolidPictureBmp(GameColours(Game::Xcom1), 4, 9);

std::string RuntimeError(int code, const std::string& where) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03d", code);
  return BannerText + "Reading PIC.bmp ... Runtime error " + digits + " at " + where + ".\r\n";
}

// r of picture number on the full disk ends with 028 at where and leaves
// both files as they were, and no journal.
void ExpectNoRoom(const std::string& disk, const std::string& number, const std::string& where, const Bytes& pck,
                  const Bytes& tab) {
  const GlimmetRun run = RunGlimmet(disk, {"r", "SET", number, "PIC.bmp"});
  EXPECT_EQ(run.Stdout, RuntimeError(28, where));
  EXPECT_EQ(run.Status, 28);
  EXPECT_EQ(ReadFileBytes(disk + "/SET.pck"), pck);
  EXPECT_EQ(ReadFileBytes(disk + "/SET.tab"), tab);
  EXPECT_FALSE(PathExists(disk + "/SET.pck-journal"));
}

TEST(FullDisk, LongerPictureLeavesBothFilesAsTheyWere) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempFolder folder;
  SmallDisk disk(folder / "disk", 16 * Page);
  if (!disk.Mounted) GTEST_SKIP() << "no tmpfs could be mounted: " << disk.Failure;
  const SpriteSet set = WriteSpriteSet(disk.Path + "/SET", NearlyTwoPages());
  WriteFileBytes(disk.Path + "/PIC.bmp", LongerPicture);
  FillDisk(disk.Path + "/FILL");

  ExpectNoRoom(disk.Path, "1", "write SET.pck", set.Pck, set.Tab);
  // An append that finds no room leaves no stray bytes either: they would
  // become part of a last picture that has no end marker.
  ExpectNoRoom(disk.Path, "4", "write SET.pck", set.Pck, set.Tab);
}

// Room for the pair, none for the journal: r ends before the pair changes,
// and the partial journal goes.
TEST(FullDisk, JournalThatDoesNotFitIsDeletedAndNothingChanges) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempFolder folder;
  SmallDisk disk(folder / "disk", 16 * Page);
  if (!disk.Mounted) GTEST_SKIP() << "no tmpfs could be mounted: " << disk.Failure;
  // Picture 1 grows from 128 to 130 bytes, within the last page the PCK
  // file has; the journal needs pages of its own.
  std::vector<Bytes> pictures = NearlyTwoPages();
  pictures[0].resize(128);
  pictures[2].resize(pictures[2].size() - 28);
  const SpriteSet set = WriteSpriteSet(disk.Path + "/SET", pictures);
  WriteFileBytes(disk.Path + "/PIC.bmp", LongerPicture);
  FillDisk(disk.Path + "/FILL");

  ExpectNoRoom(disk.Path, "1", "write SET.pck-journal", set.Pck, set.Tab);
}

// A 2-byte TAB file whose second entry is 0 reads as 4-byte entries and is
// written back twice as long. Here that crosses a page of the disk: the room
// must be taken before the PCK file changes, or the rewrite would stop
// half-way and lose the pictures listed after that point.
TEST(FullDisk, TabFileThatMustGrowLeavesBothFilesAsTheyWere) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempFolder folder;
  SmallDisk disk(folder / "disk", 16 * Page);
  if (!disk.Mounted) GTEST_SKIP() << "no tmpfs could be mounted: " << disk.Failure;
  Bytes pck, tab = {0, 0, 0, 0};
  for (int k = 0; k < 2046; ++k) {
    if (k > 0) AppendLittle(tab, pck.size(), 2);
    pck.insert(pck.end(), {0, 255});
  }
  WriteFileBytes(disk.Path + "/SET.pck", pck);
  WriteFileBytes(disk.Path + "/SET.tab", tab);
  // One pixel in one row codes as 0, 9, 255 and a 255 that makes it even:
  // 2 bytes longer than the old code, so the entries after it move and the
  // PCK file needs no room beyond its last page.
  Bytes row(32, TransparentIndex);
  row[0] = 9;
  WriteFileBytes(disk.Path + "/PIC.bmp", MakeBmp(GameColours(Game::Xcom1), {row}));
  FillDisk(disk.Path + "/FILL");

  ExpectNoRoom(disk.Path, "1", "write SET.tab", pck, tab);
}

// Any write past the file-size limit fails, also one inside a file already
// larger than the limit: each file is measured against it, at the largest
// size it will have, before anything changes.
struct LimitCase {
  std::string Name;
  Bytes Pck;
  Bytes Tab;
  std::string Number;
  int NewRows;
  std::uint64_t Limit;
  std::string Where;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.Name; }

// A file-size limit is a limit of a Linux process, which Windows does not
// have; under one, wine itself is killed by SIGXFSZ.
constexpr const char* NoLimitOnWindows = "Windows has no file-size limit";

Bytes Joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

class FileSizeLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimitTest, RefusesBeforeAnythingChanges) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << NoLimitOnWindows;
  const LimitCase& c = GetParam();
  TempFolder folder;
  WriteFileBytes(folder / "S.PCK", c.Pck);
  WriteFileBytes(folder / "S.TAB", c.Tab);
  WriteFileBytes(folder / "BIG.bmp", SolidPictureBmp(GameColours(Game::Xcom1), c.NewRows, 9));
  const GlimmetRun run = RunGlimmet(folder.Path(), {"r", "S.PCK", c.Number, "BIG.bmp"}, {.FileSizeLimit = c.Limit});
  EXPECT_EQ(run.Stdout, BannerText + "Reading BIG.bmp ... Runtime error 027 at write " + c.Where + ".\r\n");
  EXPECT_EQ(run.Status, 27);
  EXPECT_EQ(ReadFileBytes(folder / "S.PCK"), c.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "S.TAB"), c.Tab);
  EXPECT_EQ(ListFiles(folder.Path()), (std::vector<std::string>{"BIG.bmp", "S.PCK", "S.TAB"}));
  // Every picture reads as before.
  EXPECT_EQ(RunGlimmet(folder.Path(), {"x", "S.PCK"}).Status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileSizeLimitTest,
    ::testing::Values(
        // An append past the limit (the stray bytes would have joined picture
        // 2, which has no end marker).
        LimitCase{"AppendPastTheLimit", Joined({0, 7, 7, 255, 0}, Bytes(1000, 9)), TabFile({0, 4}, 2), "3", 62, 2048,
                  "S.pck"},
        // A shrinking splice inside a file larger than the limit.
        LimitCase{"ShorterPictureInAFileAboveTheLimit", Joined(SolidPicture(62, 1), SolidPicture(62, 2)),
                  TabFile({0, 1986}, 2), "1", 1, 2048, "S.pck"},
        // An odd-length TAB file read as 4-byte entries: nothing is reserved
        // in it that a read would take for an entry.
        LimitCase{"TabFileThatMustGrow", {0, 1, 255, 255, 0, 2, 255, 255, 0, 3, 255, 255},
                  {0, 0, 0, 0, 4, 0, 8, 0, 5}, "1", 62, 1024, "S.pck"},
        // The journal of a longer picture 1 holds it to the end and the TAB
        // file; it is named after the PCK file as it stands.
        LimitCase{"JournalAboveTheLimit", Joined(SolidPicture(30, 1), SolidPicture(30, 2)), TabFile({0, 962}, 2), "1",
                  31, 1924 + 36, "S.PCK-journal"}),
    CaseName());

TEST(FileSizeLimit, LongerPictureLeavesBothFilesAsTheyWere) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << NoLimitOnWindows;
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", NearlyTwoPages());
  WriteFileBytes(folder / "PIC.bmp", LongerPicture);
  const GlimmetRun run =
      RunGlimmet(folder.Path(), {"r", "SET", "1", "PIC.bmp"}, {.FileSizeLimit = set.Pck.size() + 10});
  EXPECT_EQ(run.Stdout, RuntimeError(27, "write SET.pck"));
  EXPECT_EQ(run.Status, 27);
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), set.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), set.Tab);
}

// Files that a run as another user may not change: mode 0666 lets it write
// one, 0644 only read it, 0 not even that.
struct PermissionCase {
  std::string Name;
  mode_t PckMode;
  int TabMode;  // -1: no TAB file
  bool FolderWritable;
  std::string Number;
  std::string Where;
};
void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.Name; }

class ReplacePermissionTest : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(ReplacePermissionTest, RefusesBeforeAnythingChanges) {
  const PermissionCase& c = GetParam();
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", NearlyTwoPages(), {.TabEntryBytes = c.TabMode < 0 ? 0 : 2});
  WriteFileBytes(folder / "PIC.bmp", LongerPicture);
  SetModeForNobody(folder / "SET.pck", c.PckMode);
  if (c.TabMode >= 0) SetModeForNobody(folder / "SET.tab", static_cast<mode_t>(c.TabMode));
  ShareWithNobody(folder.Path(), c.FolderWritable);

  const GlimmetRun run = RunGlimmet(folder.Path(), {"r", "SET", c.Number, "PIC.bmp"}, {.AsNobody = true});
  GiveBackToOwner(folder.Path());
  std::string expected = RuntimeError(13, c.Where);
  if (c.TabMode < 0) expected.insert(BannerText.size(), MissingTabNoteText("SET", PlainPictureCount(set.Pck)));
  EXPECT_EQ(run.Stdout, expected);
  EXPECT_EQ(run.Status, 13);
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), set.Pck);
  if (c.TabMode >= 0)
    EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), set.Tab);
  else
    EXPECT_FALSE(PathExists(folder / "SET.tab"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacePermissionTest,
    ::testing::Values(PermissionCase{"ReadOnlyPck", 0644, 0666, true, "1", "open SET.pck"},
                      PermissionCase{"ReadOnlyTab", 0666, 0644, true, "1", "open SET.tab"},
                      // The index was built without it, so it is not written over.
                      PermissionCase{"UnreadableTab", 0666, 0, true, "1", "open SET.tab"},
                      PermissionCase{"NoTabInAReadOnlyFolder", 0666, -1, false, "1", "create SET.tab"},
                      PermissionCase{"AppendReadOnlyPck", 0644, 0666, true, "9", "open SET.pck"},
                      PermissionCase{"AppendReadOnlyTab", 0666, 0644, true, "9", "open SET.tab"},
                      PermissionCase{"AppendNoTabInAReadOnlyFolder", 0666, -1, false, "9", "create SET.tab"},
                      // Writable files in a folder that takes no journal.
                      PermissionCase{"ReadOnlyFolder", 0666, 0666, false, "1", "create SET.pck-journal"},
                      PermissionCase{"AppendInAReadOnlyFolder", 0666, 0666, false, "9", "create SET.pck-journal"}),
    CaseName());

}  // namespace
