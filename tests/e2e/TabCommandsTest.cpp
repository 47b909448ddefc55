// --check says which pictures a TAB file gets wrong and changes nothing;
// --rebuild-tab writes a TAB file anew from the walk of the codes, keeping
// the old one beside it, or leaves one that describes its PCK file alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/CaseName.h"
#include "support/FaultRuns.h"
#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"
#include "support/RunGlimmet.h"

namespace {

// Three pictures at bytes 0, 34 and 100 of a PCK file of 134 bytes.
const std::vector<Bytes> Pictures = {SolidPicture(1, 1), SolidPicture(2, 2), SolidPicture(1, 3)};
// A one-row picture takes 34 bytes and a two-row one 66, so the starts are 0, 34 and 34 + 66 =
// 100, and the last picture ends at 134. These are literals, and the expected messages below
// repeat them: a change to Pictures must be carried into both.
const std::vector<std::uint64_t> Starts = {0, 34, 100};

struct CheckCase {
  std::string Name;
  Bytes Tab;  // empty: no TAB file
  // What follows the banner, with the line ends the program prints: a line for each fault found,
  // then the verdict.
  std::string Lines;
  // 0 when the TAB file describes the PCK file, 10 when it does not or there is none.
  int Status;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase; failures then show the name and not a dump of bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.Name; }

class CheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, SaysWhatTheTabFileGetsWrongAndChangesNothing) {
  const CheckCase& c = GetParam();
  TempFolder folder;
  // No TAB file is written here, so the one a case brings, or its absence, is all that the command
  // sees.
  WriteSpriteSet(folder / "SET", Pictures, {.TabEntryBytes = 0});
  if (!c.Tab.empty()) WriteFileBytes(folder / "SET.tab", c.Tab);
  const FolderFiles before = ReadFolder(folder.Path());
  // The extension is given in capitals, yet the file on the disk and the messages have it in small
  // letters.
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--check", "SET.PCK"});
  EXPECT_EQ(run.Stdout, BannerText + c.Lines);
  EXPECT_EQ(run.Status, c.Status);
  // The whole folder is compared, so a file added beside the pair fails the test as well as a
  // changed one.
  EXPECT_EQ(ReadFolder(folder.Path()), before);
}

// Pictures count from 1, and each range ends where the next entry starts, the last at the end of
// the PCK file. With {0, 30, 100}, picture 1 is given bytes 0 to 30 but its code runs to 34, and
// picture 2 starts at 30, inside it; picture 3, from 100 to 134, is right and gets no line. Three
// entries for three pictures are thus not enough to pass: the offsets have to match too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckTest,
    testing::Values(
        CheckCase{"Describes", TabFile(Starts, 2), "SET.tab lists 3 pictures and describes SET.pck.\r\n", 0},
        CheckCase{"DescribesWithFourByteEntries", TabFile(Starts, 4),
                  "SET.tab lists 3 pictures and describes SET.pck.\r\n", 0},
        CheckCase{"HidesAPicture", TabFile({0, 34}, 2),
                  "Picture 2: runs on over the picture that starts at byte 100.\r\n"
                  "SET.tab lists 2 pictures and does not describe SET.pck: a walk of its codes finds 3 pictures.\r\n",
                  10},
        CheckCase{"OffsetInsideAPicture", TabFile({0, 30, 100}, 2),
                  "Picture 1: its code ends at byte 34, past its end at byte 30.\r\n"
                  "Picture 2: starts at byte 30, inside the picture that starts at byte 0.\r\n"
                  "SET.tab lists 3 pictures and does not describe SET.pck: a walk of its codes finds 3 pictures.\r\n",
                  10},
        CheckCase{"RangesThatRunBackwards", TabFile({0, 100, 34}, 2),
                  "Picture 1: runs on over the picture that starts at byte 34.\r\n"
                  "Picture 2: ends at byte 34, before it starts at byte 100.\r\n"
                  "Picture 3: starts at byte 34, before picture 2 at byte 100.\r\n"
                  "SET.tab lists 3 pictures and does not describe SET.pck: a walk of its codes finds 3 pictures.\r\n",
                  10},
        CheckCase{"OffsetPastTheEnd", TabFile({0, 34, 200}, 2),
                  "Picture 2: ends at byte 200, past the end of the PCK file at byte 134.\r\n"
                  "Picture 3: ends at byte 134, before it starts at byte 200.\r\n"
                  "SET.tab lists 3 pictures and does not describe SET.pck: a walk of its codes finds 3 pictures.\r\n",
                  10},
        CheckCase{"NoTabFile", {}, "There is no SET.tab: a walk of the codes of SET.pck finds 3 pictures.\r\n", 10}),
    CaseName());

// Linux opens a folder for reading and fails its read; Windows fails the open.
TEST(Check, FolderInPlaceOfTheTabFileIsAFailedRead) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", Pictures, {.TabEntryBytes = 0});
  std::filesystem::create_directory(folder / "SET.tab");
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--check", "SET"});
  const std::string operation = ProgramRunsUnderWine() ? "open" : "read";
  // Error 21 is Linux's EISDIR; the number is the same on both systems, and only the operation
  // differs.
  EXPECT_EQ(run.Stdout, BannerText + "Runtime error 021 at " + operation + " SET.tab.\r\n");
  EXPECT_EQ(run.Status, 21);
}

// The option makes the command: the word after it is the PCK-File, and
// a later word that names no set or folder is not read.
TEST(Check, TheWordAfterTheOptionIsThePckFile) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", Pictures);
  const GlimmetRun set = RunGlimmet(folder.Path(), {"--check", "SET", "x", "3"});
  EXPECT_EQ(set.Stdout, BannerText + "SET.tab lists 3 pictures and describes SET.pck.\r\n");
  // In first place even a command letter is taken as a file name, so x becomes x.pck.
  const GlimmetRun letter = RunGlimmet(folder.Path(), {"--check", "x"});
  EXPECT_EQ(letter.Stdout, BannerText + ErrorExit(1, "File x.pck not found."));
  EXPECT_EQ(letter.Status, 1);
}

TEST(Check, MissingPckFileIsError1) {
  TempFolder folder;
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--check", "SET"});
  EXPECT_EQ(run.Stdout, BannerText + ErrorExit(1, "File SET.pck not found."));
  EXPECT_EQ(run.Status, 1);
}

TEST(RebuildTab, WritesTheWalksTabFileAndKeepsTheOldOne) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", Pictures, {.TabEntryBytes = 0});
  const Bytes damaged = TabFile({0, 34}, 2);
  WriteFileBytes(folder / "SET.tab", damaged);
  // Nine bytes are more than the four of the damaged TAB file, so a copy written over them without
  // cutting the file short would leave a tail and fail the comparison below.
  WriteFileBytes(folder / "SET.tab-old", {1, 2, 3, 4, 5, 6, 7, 8, 9});  // from an earlier rebuild
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--rebuild-tab", "SET"});
  EXPECT_EQ(run.Stdout, BannerText +
                            "Writing SET.tab-old ... Done.\r\n"
                            "Writing SET.tab ... Done.\r\n"
                            "SET.tab lists 3 pictures and describes SET.pck.\r\n");
  EXPECT_EQ(run.Status, 0);
  // The parentheses keep the commas inside the braces from splitting the macro's arguments. This
  // comparison has to come before the extraction, which adds BMP files to the folder.
  EXPECT_EQ(ReadFolder(folder.Path()),
            (FolderFiles{{"SET.pck", set.Pck}, {"SET.tab", TabFile(Starts, 2)}, {"SET.tab-old", damaged}}));

  // Extraction now finds the third picture, which the damaged TAB file hid.
  const GlimmetRun extract = RunGlimmet(folder.Path(), {"x", "SET"});
  EXPECT_EQ(extract.Stdout, BannerText +
                                "Writing SET001.bmp ... Done.\r\nWriting SET002.bmp ... Done.\r\n"
                                "Writing SET003.bmp ... Done.\r\n");
}

TEST(RebuildTab, LeavesATabFileThatDescribesItsPckFile) {
  TempFolder folder;
  // Offsets up to 100 would fit 2-byte entries, but a sound file with wider ones is not narrowed.
  WriteSpriteSet(folder / "SET", Pictures, {.TabEntryBytes = 4});
  const FolderFiles before = ReadFolder(folder.Path());
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--rebuild-tab", "SET"});
  EXPECT_EQ(run.Stdout, BannerText + "SET.tab lists 3 pictures and describes SET.pck. Nothing changed.\r\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(ReadFolder(folder.Path()), before);
}

TEST(RebuildTab, WritesATabFileWhereThereIsNone) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", Pictures, {.TabEntryBytes = 0});
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--rebuild-tab", "SET"});
  EXPECT_EQ(run.Stdout,
            BannerText + "Writing SET.tab ... Done.\r\nSET.tab lists 3 pictures and describes SET.pck.\r\n");
  // With no old file there is no SET.tab-old, and the new entries are 2 bytes wide, enough for
  // 100.
  EXPECT_EQ(ReadFolder(folder.Path()), (FolderFiles{{"SET.pck", set.Pck}, {"SET.tab", TabFile(Starts, 2)}}));
}

TEST(RebuildTab, KeepsFourByteEntries) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", Pictures, {.TabEntryBytes = 0});
  // The offsets are damaged but the width is not: the rebuild takes its entry size from the old
  // file, although 2 bytes would do.
  WriteFileBytes(folder / "SET.tab", TabFile({0, 34}, 4));
  EXPECT_EQ(RunGlimmet(folder.Path(), {"--rebuild-tab", "SET"}).Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), TabFile(Starts, 4));
}

// A 2-byte TAB file whose offsets wrapped at 65,536 gets 4-byte entries,
// which hold them.
TEST(RebuildTab, WidensEntriesThatCannotHoldTheOffsets) {
  TempFolder folder;
  // At 32 bytes a row and 2 more, as in Starts, a picture takes 62 * 32 + 2 = 1,986 bytes. The
  // last one then starts at 34 * 1,986 = 67,524, which 2 bytes hold as 1,988.
  std::vector<Bytes> pictures(34, SolidPicture(62, 9));
  pictures.push_back(SolidPicture(1, 3));
  const SpriteSet set = WriteSpriteSet(folder / "SET", pictures, {.TabEntryBytes = 2});
  std::vector<std::uint64_t> starts;
  // Multiplying works because every picture ahead of the last has the same size.
  for (std::uint64_t k = 0; k < pictures.size(); ++k) starts.push_back(k * pictures[0].size());
  // Without an offset past 65,535 nothing would wrap, and the rest would prove nothing about
  // widening.
  ASSERT_GT(starts.back(), 65535u);
  const GlimmetRun check = RunGlimmet(folder.Path(), {"--check", "SET"});
  EXPECT_EQ(check.Status, 10) << check.Stdout;
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--rebuild-tab", "SET"});
  EXPECT_EQ(run.Status, 0) << run.Stdout;
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), TabFile(starts, 4));
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab-old"), set.Tab);
  // Picture 35 is the last, whose start only the wider entries can hold.
  const GlimmetRun extract = RunGlimmet(folder.Path(), {"e", "SET", "35", "LAST"});
  EXPECT_EQ(extract.Status, 0) << extract.Stdout;
}

TEST(RebuildTab, ReadOnlyTabFileIsRefusedBeforeAnythingChanges) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", Pictures, {.TabEntryBytes = 0});
  WriteFileBytes(folder / "SET.tab", TabFile({0, 34}, 2));
  // The PCK file stays writable for the other user, so the TAB file's mode is the one thing that
  // can refuse the run.
  SetModeForNobody(folder / "SET.pck", 0666);
  SetModeForNobody(folder / "SET.tab", 0444);
  ShareWithNobody(folder.Path(), true);
  const FolderFiles before = ReadFolder(folder.Path());
  // Root passes over mode bits, so the run needs a user whom 0444 really stops.
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--rebuild-tab", "SET"}, {.AsNobody = true});
  EXPECT_EQ(run.Stdout, BannerText + "Runtime error 013 at open SET.tab.\r\n");
  EXPECT_EQ(run.Status, 13);
  GiveBackToOwner(folder.Path());
  // No SET.tab-old either: the TAB file has to be opened before the copy of it is begun.
  EXPECT_EQ(ReadFolder(folder.Path()), before);
}

}  // namespace
