/*
 * Checks that inserting and removing bytes in the middle of a file gives exactly the expected
 * contents. Each successful case writes known filler bytes to a file in a temporary folder,
 * splices it by name and compares the whole file with a result built in memory. One table of sizes
 * drives both operations, with the block size set for the length of each test, and a second small
 * table serves inserts alone. The remaining tests cover the edges: a splice at or up to the end of
 * the file, a stretch beyond it and a missing file.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "archive/Splice.h"
#include "base/Failures.h"
#include "support/CaseName.h"
#include "support/TestFiles.h"

namespace {

// Blocks of 1000 bytes keep the files of the cases small; one case moves
// several blocks of the program's own size.
constexpr std::size_t SmallBlock = 1000;

// The splice's block size for one test, the program's own again after it.
struct BlockSizeFor {
  explicit BlockSizeFor(std::size_t bytes) { SetSpliceBlockSize(bytes); }
  // Runs on every way out of the test, a thrown error included, so a small block size can't leak
  // into later tests that set none.
  ~BlockSizeFor() { SetSpliceBlockSize(DefaultSpliceBlockSize); }
  // A copy would put the default size back when it died, while the first object's test was still
  // running.
  BlockSizeFor(const BlockSizeFor&) = delete;
  BlockSizeFor& operator=(const BlockSizeFor&) = delete;
};

struct SpliceCase {
  const char* Name;
  std::size_t size;
  std::size_t position;
  std::size_t count;
  std::size_t blockSize = SmallBlock;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const SpliceCase& c, std::ostream* os) { *os << c.Name; }

class InsertBytesTest : public ::testing::TestWithParam<SpliceCase> {};
class RemoveBytesTest : public ::testing::TestWithParam<SpliceCase> {};

// The cases cover counts below, at and above a block, tails shorter than a
// block and tails that are exact multiples of it.
const SpliceCase SpliceCases[] = {
    {"TenBytesIntoTwoAndAHalfBlocks", 2500, 100, 10},
    {"TailIsExactlyTwoBlocks", 2100, 100, 10},
    {"TailIsExactlyOneBlock", 1000, 0, 3},
    {"TailShorterThanABlock", 500, 20, 7},
    {"CountOfAWholeBlock", 3000, 1, 1000},
    {"CountAboveABlock", 2600, 300, 1701},
    {"OneByteTail", 1001, 1000, 1},
    {"AtTheStart", 1500, 0, 1},
    {"CountZero", 2500, 100, 0},
    {"ProgramBlocks", 5 * DefaultSpliceBlockSize / 2, 100, 1001, DefaultSpliceBlockSize},
};

TEST_P(InsertBytesTest, MovesTheTailAndKeepsTheGap) {
  const SpliceCase& c = GetParam();
  TempFolder folder;
  const Bytes before = Filler(c.size, 0);
  WriteFileBytes(folder / "F", before);

  const BlockSizeFor splice(c.blockSize);
  InsertBytes(folder / "F", c.position, c.count);

  const Bytes after = ReadFileBytes(folder / "F");
  Bytes expected(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(c.position));
  // The gap still holds what stood there; past the old end the file grew with zeros.
  for (std::size_t i = c.position; i < c.position + c.count; ++i) expected.push_back(i < c.size ? before[i] : 0);
  // The tail starts at position, not after the gap, so bytes can appear twice. For size 600,
  // position 590 and count 250 the gap is 10 old bytes and 240 zeros, then the same 10 bytes
  // follow, 850 in all.
  expected.insert(expected.end(), before.begin() + static_cast<std::ptrdiff_t>(c.position), before.end());
  EXPECT_EQ(after, expected);
}

TEST_P(RemoveBytesTest, ClosesTheStretchAndShortens) {
  const SpliceCase& c = GetParam();
  TempFolder folder;
  const Bytes before = Filler(c.size, 0);
  WriteFileBytes(folder / "F", before);

  const BlockSizeFor splice(c.blockSize);
  RemoveBytes(folder / "F", c.position, c.count);

  Bytes expected(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(c.position));
  // Needs position + count to be at most size, or the iterator would pass the end; OneByteTail
  // just meets this with 1000 + 1 = 1001.
  expected.insert(expected.end(), before.begin() + static_cast<std::ptrdiff_t>(c.position + c.count), before.end());
  EXPECT_EQ(ReadFileBytes(folder / "F"), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertBytesTest, ::testing::ValuesIn(SpliceCases), CaseName{});
INSTANTIATE_TEST_SUITE_P(Cases, RemoveBytesTest, ::testing::ValuesIn(SpliceCases), CaseName{});
// Only an insert can take more bytes than stand behind the position.
INSTANTIATE_TEST_SUITE_P(CountAboveTheTail, InsertBytesTest,
                         ::testing::Values(SpliceCase{"Short", 600, 590, 250}, SpliceCase{"Long", 1200, 1150, 1100}),
                         CaseName{});

TEST(Splice, InsertAtTheEndNeitherMovesNorGrows) {
  TempFolder folder;
  WriteFileBytes(folder / "F", Filler(1200, 0));
  InsertBytes(folder / "F", 1200, 40);
  EXPECT_EQ(ReadFileBytes(folder / "F"), Filler(1200, 0));
}

TEST(Splice, RemoveOfTheWholeTailOnlyCuts) {
  TempFolder folder;
  const Bytes before = Filler(2500, 0);
  WriteFileBytes(folder / "F", before);
  RemoveBytes(folder / "F", 1500, 1000);
  EXPECT_EQ(ReadFileBytes(folder / "F"), Bytes(before.begin(), before.begin() + 1500));
}

TEST(Splice, StretchBeyondTheEndIsAShortReadAndChangesNothing) {
  TempFolder folder;
  WriteFileBytes(folder / "F", Filler(300, 0));
  const auto expectShortRead = [&](auto&& splice) {
    try {
      splice();
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.Code, ShortReadCode);
      EXPECT_EQ(error.Operation, "read");
      EXPECT_EQ(error.Name, folder / "F");
    }
    // Reached after a missing error too, since ADD_FAILURE doesn't return.
    EXPECT_EQ(ReadFileBytes(folder / "F"), Filler(300, 0));
  };
  expectShortRead([&] { InsertBytes(folder / "F", 301, 5); });
  // 290 + 11 is 301, one byte more than the file has.
  expectShortRead([&] { RemoveBytes(folder / "F", 290, 11); });
  // A count of 0 doesn't excuse a position past the end.
  expectShortRead([&] { RemoveBytes(folder / "F", 301, 0); });
}

TEST(Splice, MissingFileIsTheErrorOfItsOpen) {
  TempFolder folder;
  try {
    InsertBytes(folder / "NONE", 0, 1);
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Code, ENOENT);
    EXPECT_EQ(error.Operation, "open");
  }
}

}  // namespace
