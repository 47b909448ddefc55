#include <gtest/gtest.h>

#include <optional>

#include "archive/PictureIndex.h"
#include "base/ByteSource.h"
#include "support/Bytes.h"
#include "support/CaseName.h"

namespace {

struct ParseCase {
  const char* Name;
  Bytes Tab;
  std::uint64_t PckSize;
  std::vector<std::uint64_t> Offsets;  // Offsets[1] .. Offsets[Count + 1]
  bool Wide;
  // True only for 4-byte entries of a PCK file over 65,535 bytes, so a case can be Wide without
  // this.
  bool LongEntries;
};

class ParseIndexTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIndexTest, ReadsOffsetsAndWidth) {
  const ParseCase& c = GetParam();
  const PictureIndex index = ParseIndex(c.Tab, c.PckSize);
  EXPECT_FALSE(index.IndexMissing);
  EXPECT_EQ(index.Count, c.Offsets.size() - 1);
  EXPECT_EQ(std::vector<std::uint64_t>(index.Offsets.begin() + 1, index.Offsets.end()), c.Offsets);
  EXPECT_EQ(index.WideEntries, c.Wide);
  EXPECT_EQ(index.LongEntries, c.LongEntries);
}

// A table too short for a second entry still gives one picture, from 0 to the PCK size. In small
// files the zero words after the first drop out: words 0, 0, 480, 0, 960, 0 give 0, 480, 960. In a
// large file D0 01 01 00 is 65536 + 464 = 66000. Offsets need not rise: 40000 followed by 10000 is
// kept as read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIndexTest,
    ::testing::Values(
        ParseCase{"Empty", {}, 500, {0, 500}, false, false},
        ParseCase{"OneByte", {7}, 500, {0, 500}, false, false},
        ParseCase{"TwoBytes", {0, 0}, 500, {0, 500}, false, false},
        ParseCase{"ThreeBytes", {0, 0, 9}, 500, {0, 500}, false, false},
        ParseCase{"TwoByteEntries", {0, 0, 0xE0, 0x01, 0xC0, 0x03}, 1500, {0, 480, 960, 1500}, false, false},
        ParseCase{"FirstEntryIgnored", {9, 9, 0xE0, 0x01}, 1500, {0, 480, 1500}, false, false},
        ParseCase{"OddLengthIgnoresLastByte", {0, 0, 0xE0, 0x01, 0x55}, 1500, {0, 480, 1500}, false, false},
        ParseCase{"FourByteEntries", {0, 0, 0, 0, 0xE0, 0x01, 0, 0, 0xC0, 0x03, 0, 0}, 1500, {0, 480, 960, 1500}, true,
                  false},
        ParseCase{"ZeroSecondEntryMeansFourBytes", {0, 0, 0, 0, 0x20, 0x00}, 100, {0, 32, 100}, true, false},
        // A small PCK file reads every word; a non-zero high word is an offset of its own.
        ParseCase{"SmallFileReadsHighWords", {0, 0, 0, 0, 0x10, 0, 1, 0}, 60000, {0, 16, 1, 60000}, true, false},
        // Over 65,535 bytes, 4-byte entries are 32-bit offsets and the end is the whole size.
        ParseCase{"LongEntries", {0, 0, 0, 0, 0x40, 0x9C, 0, 0, 0xD0, 0x01, 1, 0, 0, 0}, 70000, {0, 40000, 66000, 70000},
                  true, true},
        // The end of the last picture is the size of a PCK file over 4 GiB, not wrapped to 32 bits.
        ParseCase{"PckFileOver4GiB", {0, 0, 0, 0, 0x40, 0x9C, 0, 0}, (std::uint64_t{1} << 32) + 10,
                  {0, 40000, (std::uint64_t{1} << 32) + 10}, true, true},
        ParseCase{"LargeFileWithTwoByteEntries", {0, 0, 0x40, 0x9C, 0x10, 0x27}, 70000, {0, 40000, 10000, 70000}, false,
                  false}),
    CaseName{});

TEST(MissingIndex, IsOnePictureSpanningThePckFile) {
  const PictureIndex index = MissingIndex(1234);
  EXPECT_TRUE(index.IndexMissing);
  EXPECT_FALSE(index.WideEntries);
  EXPECT_EQ(index.Count, 1u);
  // Slot 0 belongs to no picture; picture 1 starts at 0 and ends at the PCK size. The 16 GiB size
  // checks that the end is not cut to 32 bits.
  EXPECT_EQ(index.Offsets, (std::vector<std::uint64_t>{0, 0, 1234}));
  EXPECT_EQ(MissingIndex(std::uint64_t{16} << 30).Offsets, (std::vector<std::uint64_t>{0, 0, std::uint64_t{16} << 30}));
}

// A TAB file longer than one piece of its reading: the zero word that marks
// 4-byte entries and the entries themselves are found in any piece.
TEST(ParseIndex, ReadsLongTabFilesWhole) {
  std::vector<std::uint64_t> offsets;
  // Entries after the first are k + 100, so no later word is zero and the table reads as 2-byte
  // entries. The largest, 40099, fits in 16 bits.
  for (std::uint64_t k = 0; k < 40000; ++k) offsets.push_back(k + (k > 0 ? 100 : 0));
  Bytes tab = TabFile(offsets, 2);
  const PictureIndex narrow = ParseIndex(tab, 60000);
  EXPECT_FALSE(narrow.WideEntries);
  EXPECT_EQ(narrow.Count, 40000u);
  EXPECT_EQ(narrow.Offsets[40000], 40099u);
  // One zero word changes how the whole table is read, and is itself dropped: the count falls by
  // one, and slot 35002 now holds the value of word 35002, 35102.
  PutLittle(tab, 70002, 0, 2);  // word 35001, in the second piece
  const PictureIndex wide = ParseIndex(tab, 60000);
  EXPECT_TRUE(wide.WideEntries);
  EXPECT_EQ(wide.Count, 39999u);
  EXPECT_EQ(wide.Offsets[35001], 35100u);
  EXPECT_EQ(wide.Offsets[35002], 35102u);
}

// The bytes of a TAB file, counting the reads of them.
class CountedSource final : public ByteSource {
 public:
  explicit CountedSource(const Bytes& bytes) : Bytes_(bytes) {}
  void ReadAt(std::uint64_t position, std::span<std::uint8_t> into) override {
    ++Reads;
    MemorySource(Bytes_, "SET.tab").ReadAt(position, into);
  }
  int Reads = 0;

 private:
  const Bytes& Bytes_;
};

// A TAB file of one piece is read once, though its bytes are gone through
// twice (for the zero word of 4-byte entries, then for the entries); of a
// longer one, the piece held from the first time is not read again.
TEST(ParseIndex, ReadsATabFileOfOnePieceOnce) {
  for (const int width : {2, 4}) {
    const Bytes tab = TabFile({0, 300, 70000}, width);
    CountedSource source(tab);
    const PictureIndex index = ParseIndex(source, tab.size(), 90000);
    EXPECT_EQ(source.Reads, 1) << width;
    EXPECT_EQ(index.Offsets, (std::vector<std::uint64_t>{0, 0, 300, width == 4 ? 70000u : 70000u % 65536, 90000}))
        << width;
  }
  std::vector<std::uint64_t> offsets;
  for (std::uint64_t k = 0; k < 40000; ++k) offsets.push_back(k);
  const Bytes tab = TabFile(offsets, 4);
  CountedSource source(tab);
  EXPECT_EQ(ParseIndex(source, tab.size(), 90000).Count, 40000u);
  EXPECT_EQ(source.Reads, 3) << "the first piece, which holds the zero word, once; then the other two";
}

TEST(ParseIndex, ManyPicturesHaveNoLimit) {
  std::vector<std::uint64_t> offsets;
  // Entry k goes to slot k + 1, so the last start, 2 * 1499 = 2998, is in slot 1500.
  for (std::uint64_t k = 0; k < 1500; ++k) offsets.push_back(2 * k);
  const PictureIndex index = ParseIndex(TabFile(offsets, 2), 3000);
  EXPECT_EQ(index.Count, 1500u);
  EXPECT_EQ(index.Offsets[1500], 2998u);
  EXPECT_EQ(index.Offsets[1501], 3000u);
}

TEST(IndexBytes, WritesTheWidthThatWasRead) {
  const Bytes wide = {0, 0, 0, 0, 0xE0, 0x01, 0, 0, 0xC0, 0x03, 0, 0};
  EXPECT_EQ(IndexBytes(ParseIndex(wide, 1500)), wide);
  // The stray 0x77 was ignored when reading, so it is not written back.
  EXPECT_EQ(IndexBytes(ParseIndex(Bytes{0, 0, 0xE0, 0x01, 0x77}, 1500)), (Bytes{0, 0, 0xE0, 0x01}));
  EXPECT_EQ(IndexBytes(MissingIndex(77)), (Bytes{0, 0}));
}

TEST(IndexBytes, WideEntriesCarryFullOffsets) {
  PictureIndex index;
  index.Count = 2;
  // 80000 is the end of picture 2 and not an entry, so two entries are written. 70000 is 0x11170,
  // stored low byte first as 70 11 01 00.
  index.Offsets = {0, 0, 70000, 80000};
  index.WideEntries = true;
  EXPECT_EQ(IndexBytes(index), (Bytes{0, 0, 0, 0, 0x70, 0x11, 1, 0}));
}

struct AppendCase {
  const char* Name;
  std::optional<Bytes> Tab;  // none: no TAB file
  std::uint64_t PckSize;
  // Where the new picture starts; in each case here this equals PckSize, the end of the old file.
  std::uint32_t Offset;
  Bytes Expected;
};

class AppendedEntryTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendedEntryTest, NextReadSeesTheNewPictureLast) {
  const AppendCase& c = GetParam();
  const PictureIndex index = c.Tab ? ParseIndex(*c.Tab, c.PckSize) : MissingIndex(c.PckSize);
  Bytes tab = c.Tab.value_or(Bytes{});
  const IndexUpdate append = AppendedEntry(index, tab.size(), c.Offset);
  // Resizing comes before the copy: it makes room for the new entry or cuts off stale ones. A
  // table of 5 bytes grows to 6 with the entry at 4, over the stray byte; the six stale bytes of
  // an empty PCK file shrink to 2.
  tab.resize(append.Length());
  std::copy(append.Bytes.begin(), append.Bytes.end(), tab.begin() + static_cast<std::ptrdiff_t>(append.Position));
  EXPECT_EQ(tab, c.Expected);
  // Read back as the PCK file with the new picture is: past 65,535 bytes
  // where the cases start close to it.
  const PictureIndex after = ParseIndex(tab, c.PckSize + 10);
  // Offset 0 means an empty PCK file, where the new picture is number 1 whatever the old table
  // listed. A missing TAB file counts as one picture, so the new one is number 2.
  const std::uint32_t newNumber = c.Offset == 0 ? 1 : index.Count + 1;
  EXPECT_EQ(after.Count, newNumber);
  EXPECT_EQ(after.Offsets[newNumber], c.Offset);
}

// The words 0, 0, 10, 20 are the offsets 0, 10, 20, and come out as 4-byte entries with 30 added.
// The case at 65533 is read back with a PCK size of 65543, so its table must also hold when taken
// as 32-bit entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendedEntryTest,
    ::testing::Values(AppendCase{"NoTabFile", std::nullopt, 1500, 1500, {0, 0, 0xDC, 0x05}},
                      AppendCase{"EmptyTabFile", Bytes{}, 1500, 1500, {0, 0, 0xDC, 0x05}},
                      AppendCase{"OneByteTabFile", Bytes{9}, 1500, 1500, {0, 0, 0xDC, 0x05}},
                      AppendCase{"TwoByteEntries", Bytes{0, 0, 0x10, 0}, 40, 40, {0, 0, 0x10, 0, 40, 0}},
                      AppendCase{"OverStrayByte", Bytes{0, 0, 0x10, 0, 0x99}, 40, 40, {0, 0, 0x10, 0, 40, 0}},
                      // 4-byte entries are written anew whole, as 32-bit entries.
                      AppendCase{"FourByteEntries", Bytes{0, 0, 0, 0, 0x10, 0, 0, 0}, 40, 40,
                                 {0, 0, 0, 0, 0x10, 0, 0, 0, 40, 0, 0, 0}},
                      AppendCase{"FourByteFileOfOddWordCount", Bytes{0, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 0, 0}, 65533,
                                 65533, {0, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 0xFD, 0xFF, 0, 0}},
                      AppendCase{"TwoByteFileWithZeroSecondEntry", Bytes{0, 0, 0, 0, 10, 0, 20, 0}, 30, 30,
                                 {0, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0}},
                      AppendCase{"LongEntriesOverStrayBytes", Bytes{0, 0, 0, 0, 0x10, 0, 1, 0, 0x99, 0x99}, 70000, 70000,
                                 {0, 0, 0, 0, 0x10, 0, 1, 0, 0x70, 0x11, 1, 0}},
                      // The zero word that marks 4-byte entries is not written over.
                      AppendCase{"OnlyZeroWordAfterTheLastLongEntry", Bytes{0, 0, 0, 0, 9, 0, 7, 0, 0, 0}, 500000,
                                 500000, {0, 0, 0, 0, 9, 0, 7, 0, 0x20, 0xA1, 7, 0}},
                      // An empty PCK file: the new picture is picture 1.
                      AppendCase{"EmptyPckWithoutTabFile", std::nullopt, 0, 0, {0, 0}},
                      AppendCase{"EmptyPckWithStaleEntries", Bytes{0, 0, 10, 0, 20, 0}, 0, 0, {0, 0}},
                      AppendCase{"EmptyPckWithFourByteEntries", Bytes{0, 0, 0, 0, 10, 0, 0, 0}, 0, 0, {0, 0, 0, 0}}),
    CaseName{});

}  // namespace

namespace {

// The bytes of a TAB file in memory, counting how many are read.
class CountingSource final : public ByteSource {
 public:
  explicit CountingSource(const Bytes& bytes) : Bytes_(bytes) {}
  void ReadAt(std::uint64_t position, std::span<std::uint8_t> into) override {
    MemorySource(Bytes_, "SET.tab").ReadAt(position, into);
    Read += into.size();
  }
  std::uint64_t Read = 0;

 private:
  const Bytes& Bytes_;
};

// What a plain reading of the TAB file gives: the width decided by any zero
// word after the first, then the entries read in it.
std::vector<std::uint64_t> PlainOffsets(const Bytes& tab, std::uint64_t pckSize) {
  bool wide = false;
  for (std::size_t i = 2; i + 2 <= tab.size(); i += 2) wide = wide || (tab[i] | tab[i + 1]) == 0;
  const std::size_t unit = wide && pckSize > ShortOffsetLimit ? 4 : 2;
  std::vector<std::uint64_t> offsets = {0, 0};
  for (std::size_t i = unit; i + unit <= tab.size(); i += unit) {
    std::uint64_t value = 0;
    for (std::size_t b = 0; b < unit; ++b) value |= std::uint64_t{tab[i + b]} << (8 * b);
    if (value != 0) offsets.push_back(value);
  }
  offsets.push_back(pckSize);
  return offsets;
}

// Every byte is read once, in pieces, whatever the width; only a 2-byte
// TAB file of a large PCK file with a zero word far on is read again, from
// its start, as 4-byte entries.
TEST(ParseIndex, ReadsEachByteOnce) {
  struct Case {
    const char* Name;
    int Width;
    std::uint64_t PckSize;
    std::size_t ZeroWordAt;  // 0: none
    bool ReadAgain;
  };
  for (const Case& c : {Case{"two-byte entries", 2, 60000, 0, false},
                        Case{"four-byte entries of a small PCK file", 4, 60000, 0, false},
                        Case{"four-byte entries of a large PCK file", 4, 7000000, 0, false},
                        Case{"a zero word far on, a small PCK file", 2, 60000, 100000, false},
                        Case{"a zero word far on, a large PCK file", 2, 7000000, 100000, true}}) {
    std::vector<std::uint64_t> starts;
    for (std::uint64_t k = 0; k < 80000; ++k) starts.push_back(k * 7 % 65000 + (k == 0 ? 0 : 1));
    starts[0] = 0;
    Bytes tab = TabFile(starts, c.Width);
    if (c.ZeroWordAt != 0) tab[c.ZeroWordAt] = tab[c.ZeroWordAt + 1] = 0;
    CountingSource source(tab);
    const PictureIndex index = ParseIndex(source, tab.size(), c.PckSize);
    EXPECT_EQ(index.Offsets, PlainOffsets(tab, c.PckSize)) << c.Name;
    if (c.ReadAgain)
      EXPECT_EQ(source.Read, tab.size() + (c.ZeroWordAt / 65536 + 1) * 65536) << c.Name;
    else
      EXPECT_EQ(source.Read, tab.size()) << c.Name;
  }
}

// A writer keeps the bytes it read for its journal, where they take no more
// memory than the index they give: a TAB file of zero bytes lists nothing
// and is not kept.
TEST(ParseIndex, KeepsTheBytesWhereTheIndexTakesAsMuch) {
  std::vector<std::uint64_t> starts = {0};
  for (std::uint64_t k = 1; k < 70000; ++k) starts.push_back(k);
  const Bytes listing = TabFile(starts, 2);
  std::vector<std::uint8_t> kept = {1, 2, 3};
  MemorySource source(listing, "SET.tab");
  ParseIndex(source, listing.size(), 70000, &kept);
  EXPECT_EQ(kept, listing);

  const Bytes zeros(1 << 20, 0);
  MemorySource blank(zeros, "SET.tab");
  const PictureIndex index = ParseIndex(blank, zeros.size(), 100, &kept);
  EXPECT_EQ(index.Count, 1u);
  EXPECT_TRUE(kept.empty());
}

}  // namespace
