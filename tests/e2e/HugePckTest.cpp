// A PCK file of 16 GB without a TAB file: one picture spanning all of it,
// which x and v read only as far as its walk needs, in little memory. The
// file is sparse: a short code at its start, then nothing but zero bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Canvas.h"
#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/ChildProcess.h"
#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"
#include "support/RunGlimmet.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool AddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool AddressSanitizer = false;
#endif

namespace {

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
constexpr long MemoryBoundKb = 64 * 1024;

// Eleven pixels of index 5 and the end marker: the picture's first 10 bytes
// alone would be nine pixels.
const Bytes Head = {0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255};

struct HugeCase {
  const char* Name;
  std::uint64_t Size;
};
void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.Name; }

// A program that tries to hold a file in memory fails instead of taking the
// machine's memory: the address space is limited where the sanitizer allows
// it, and the sanitizer's allocations are limited where it does not. Wine
// reserves more address space for itself than the limit: there the peak
// memory alone bounds the program.
RunOptions Bounded() {
  RunOptions options;
  if (ProgramRunsUnderWine()) return options;
  if (AddressSanitizer) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.SetEnvironment = {{"ASAN_OPTIONS", (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
                                                   "max_allocation_size_mb=256:allocator_may_return_null=1"}};
  } else {
    options.AddressSpaceLimit = 512ull << 20;
  }
  return options;
}

void MakeSparse(const std::string& path, const Bytes& head, std::uint64_t size) {
  WriteFileBytes(path, head);
  std::filesystem::resize_file(path, size);
  // A sparse file takes no room on the disk for its zeros.
  ASSERT_LT(std::stol(CommandOutput("du -k '" + path + "'")), 1024);
}

Bytes ElevenPixelsRow() {
  Bytes row(32, TransparentIndex);
  std::fill_n(row.begin(), 11, 5);
  return row;
}

class HugePck : public testing::TestWithParam<HugeCase> {
 protected:
  void SetUp() override { MakeSparse(Folder / "SPRITES.PCK", Head, GetParam().Size); }

  TempFolder Folder;
};

TEST_P(HugePck, ExtractAllReadsOnlyWhatTheWalkNeeds) {
  const GlimmetRun run = RunGlimmet(Folder.Path(), {"x", "SPRITES"}, Bounded());
  EXPECT_EQ(run.Stdout, BannerText + "Writing SPRIT001.bmp ... Done.\r\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_LT(run.PeakMemoryKb, MemoryBoundKb);
  EXPECT_EQ(ReadFileBytes(Folder / "SPRIT001.bmp"), MakeBmp(GameColours(Game::Xcom1), {ElevenPixelsRow()}));
}

TEST_P(HugePck, ViewDrawsTheWholePictureInLittleMemory) {
  RunOptions options = Bounded();
  options.ScriptedUser = true;
  options.SetEnvironment.push_back({"GLIMMET_SCREEN_DUMP", Folder / "screens"});
  const GlimmetRun run = RunGlimmet(Folder.Path(), {"v", "SPRITES.PCK"}, options);
  EXPECT_EQ(run.Stdout, BannerText);
  EXPECT_EQ(run.Status, 0);
  EXPECT_LT(run.PeakMemoryKb, MemoryBoundKb);

  // One page: the eleven pixels at the top of the first cell, the
  // background after them, and nothing of the zero bytes' pixels.
  const Bytes screens = ReadFileBytes(Folder / "screens");
  ASSERT_EQ(screens.size(), 64000u);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(screens[5 * 320 + x], x < 11 ? 5 : 255) << x;
  for (int y = 6; y < 55; ++y) EXPECT_EQ(screens[y * 320 + 3], 255) << y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugePck,
                         testing::Values(
                             // A size taken modulo 2^32 would make it a picture of 10 bytes...
                             HugeCase{"SixteenGiBAndTenBytes", 16 * GiB + 10},
                             // ... or one of 4 GiB read whole into memory.
                             HugeCase{"SixteenGiBLessOneByte", 16 * GiB - 1}),
                         CaseName());

}  // namespace

// A TAB file of a gigabyte of zero bytes lists no picture but the first: the
// whole PCK file is picture 1, and the TAB file is read in pieces.
TEST(HugeTab, SparseTabFileTakesLittleMemory) {
  TempFolder folder;
  WriteFileBytes(folder / "SPRITES.PCK", Head);
  MakeSparse(folder / "SPRITES.TAB", {}, GiB);
  const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "SPRITES"}, Bounded());
  EXPECT_EQ(run.Stdout, BannerText + "Writing SPRIT001.bmp ... Done.\r\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_LT(run.PeakMemoryKb, MemoryBoundKb);
  EXPECT_EQ(ReadFileBytes(folder / "SPRIT001.bmp"), MakeBmp(GameColours(Game::Xcom1), {ElevenPixelsRow()}));
}

// --check and --rebuild-tab walk every byte of the PCK file, in pieces: a
// quarter of a gigabyte of zeros after the first picture is one more
// picture, found in little memory.
TEST(HugePckWalk, CheckAndRebuildWalkEveryByteInLittleMemory) {
  TempFolder folder;
  MakeSparse(folder / "SPRITES.PCK", Head, GiB / 4);
  const GlimmetRun check = RunGlimmet(folder.Path(), {"--check", "SPRITES"}, Bounded());
  EXPECT_EQ(check.Stdout,
            BannerText + "There is no SPRITES.tab: a walk of the codes of SPRITES.pck finds 2 pictures.\r\n");
  EXPECT_EQ(check.Status, 10);
  EXPECT_LT(check.PeakMemoryKb, MemoryBoundKb);
  const GlimmetRun rebuild = RunGlimmet(folder.Path(), {"--rebuild-tab", "SPRITES"}, Bounded());
  EXPECT_EQ(rebuild.Status, 0) << rebuild.Stdout;
  EXPECT_LT(rebuild.PeakMemoryKb, MemoryBoundKb);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.tab"), TabFile({0, Head.size()}, 2));
}
