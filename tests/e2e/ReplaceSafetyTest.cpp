// A replacement that runs out of room, or may not write a file, leaves the
// set as it was.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "archive/PictureCode.h"
#include "bitmap/GamePalettes.h"
#include "support/BmpBytes.h"
#include "support/CaseName.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"

namespace {

constexpr std::size_t Page = 4096;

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

const Bytes LongerPicture = SolidPictureBmp(Xcom1Palette, 4, 9);

// A small tmpfs, unmounted again when the test ends.
class SmallDisk {
 public:
  SmallDisk(const std::string& path, std::size_t size) : Path(path) {
    std::filesystem::create_directory(path);
    const std::string options = "size=" + std::to_string(size);
    if (::mount("glimmet-test", path.c_str(), "tmpfs", 0, options.c_str()) == 0)
      Mounted = true;
    else
      Failure = std::strerror(errno);
  }
  ~SmallDisk() {
    if (Mounted) ::umount2(Path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string Path;
  bool Mounted = false;
  std::string Failure;
};

// Writes to name until the disk takes no more, whole pages first, then bytes.
void FillDisk(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::setvbuf(file, nullptr, _IONBF, 0);
  const Bytes page(Page, 0);
  while (std::fwrite(page.data(), 1, page.size(), file) == page.size()) {
  }
  while (std::fwrite(page.data(), 1, 1, file) == 1) {
  }
  std::fclose(file);
}

std::string RuntimeError(int code, const std::string& where) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03d", code);
  return BannerText + "Reading PIC.bmp ... Runtime error " + digits + " at " + where + ".\r\n";
}

TEST(FullDisk, LongerPictureLeavesBothFilesAsTheyWere) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempFolder folder;
  SmallDisk disk(folder / "disk", 16 * Page);
  if (!disk.Mounted) GTEST_SKIP() << "no tmpfs could be mounted: " << disk.Failure;
  const SpriteSet set = WriteSpriteSet(disk.Path + "/SET", NearlyTwoPages());
  WriteFileBytes(disk.Path + "/PIC.bmp", LongerPicture);
  FillDisk(disk.Path + "/FILL");

  const GlimmetRun replace = RunGlimmet(disk.Path, {"r", "SET", "1", "PIC.bmp"});
  EXPECT_EQ(replace.Stdout, RuntimeError(28, "write SET.pck"));
  EXPECT_EQ(replace.Status, 28);
  EXPECT_EQ(ReadFileBytes(disk.Path + "/SET.pck"), set.Pck);
  EXPECT_EQ(ReadFileBytes(disk.Path + "/SET.tab"), set.Tab);

  // An append that runs out of room leaves at most stray bytes after the
  // last picture, which its walk never reaches, and the TAB file as it was.
  const GlimmetRun append = RunGlimmet(disk.Path, {"r", "SET", "4", "PIC.bmp"});
  EXPECT_EQ(append.Stdout, RuntimeError(28, "write SET.pck"));
  EXPECT_EQ(append.Status, 28);
  const Bytes pck = ReadFileBytes(disk.Path + "/SET.pck");
  ASSERT_GE(pck.size(), set.Pck.size());
  EXPECT_LT(pck.size(), set.Pck.size() + 130);
  EXPECT_TRUE(std::equal(set.Pck.begin(), set.Pck.end(), pck.begin()));
  EXPECT_EQ(ReadFileBytes(disk.Path + "/SET.tab"), set.Tab);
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
    if (k > 0) tab.insert(tab.end(), {static_cast<std::uint8_t>(pck.size()), static_cast<std::uint8_t>(pck.size() >> 8)});
    pck.insert(pck.end(), {0, 255});
  }
  WriteFileBytes(disk.Path + "/SET.pck", pck);
  WriteFileBytes(disk.Path + "/SET.tab", tab);
  // One transparent row codes as 1, 255: as long as the old code, so the PCK
  // file needs no room of its own.
  WriteFileBytes(disk.Path + "/PIC.bmp", SolidPictureBmp(Xcom1Palette, 1, TransparentIndex));
  FillDisk(disk.Path + "/FILL");

  const GlimmetRun run = RunGlimmet(disk.Path, {"r", "SET", "1", "PIC.bmp"});
  EXPECT_EQ(run.Stdout, RuntimeError(28, "write SET.tab"));
  EXPECT_EQ(run.Status, 28);
  EXPECT_EQ(ReadFileBytes(disk.Path + "/SET.pck"), pck);
  // At most zero bytes after the entries, which a read drops.
  const Bytes after = ReadFileBytes(disk.Path + "/SET.tab");
  ASSERT_GE(after.size(), tab.size());
  EXPECT_TRUE(std::equal(tab.begin(), tab.end(), after.begin()));
  EXPECT_TRUE(std::all_of(after.begin() + static_cast<std::ptrdiff_t>(tab.size()), after.end(), [](auto b) { return b == 0; }));
}

TEST(FileSizeLimit, LongerPictureLeavesBothFilesAsTheyWere) {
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

// Files that user 65534 may not change. The set's files are root's: mode
// 0666 lets that user write one, 0644 only read it, 0 not even that.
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
  if (!CanRunAsNobody()) GTEST_SKIP() << NobodyNeedsRoot;
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", NearlyTwoPages(), {.TabEntryBytes = c.TabMode < 0 ? 0 : 2});
  WriteFileBytes(folder / "PIC.bmp", LongerPicture);
  ASSERT_EQ(::chmod((folder / "SET.pck").c_str(), c.PckMode), 0);
  if (c.TabMode >= 0) {
    ASSERT_EQ(::chmod((folder / "SET.tab").c_str(), static_cast<mode_t>(c.TabMode)), 0);
  }
  ShareWithNobody(folder.Path(), c.FolderWritable);

  const GlimmetRun run = RunGlimmet(folder.Path(), {"r", "SET", c.Number, "PIC.bmp"}, {.AsNobody = true});
  EXPECT_EQ(run.Stdout, RuntimeError(13, c.Where));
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
                      PermissionCase{"AppendNoTabInAReadOnlyFolder", 0666, -1, false, "9", "create SET.tab"}),
    CaseName());

}  // namespace
