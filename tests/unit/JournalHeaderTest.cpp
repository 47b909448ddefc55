// The journal's header over bytes, and the checksum it ends with.
#include <gtest/gtest.h>

#include <string_view>

#include "archive/Journal.h"
#include "platform/Checksum.h"
#include "support/CaseName.h"
#include "support/Bytes.h"

namespace {

TEST(Crc32, IsTheStandardCrc32FedInPieces) {
  const std::string_view text = "123456789";
  const Bytes bytes(text.begin(), text.end());
  EXPECT_EQ(Crc32(0, bytes), 0xCBF43926u);
  const std::span<const std::uint8_t> all(bytes);
  EXPECT_EQ(Crc32(Crc32(0, all.first(4)), all.subspan(4)), 0xCBF43926u);
}

TEST(JournalHeader, ReadsBackWhatIsWritten) {
  for (const JournalHeader& header : {JournalHeader{116777, 0, 1184},
                                      JournalHeader{5000000000, 4999999000, std::nullopt}, JournalHeader{40, 40, 0}}) {
    const Bytes bytes = JournalHeaderBytes(header);
    ASSERT_EQ(bytes.size(), JournalHeaderSize);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{'G', 'L', 'I', 'M', 'J', 'R', 'N', '1'}));
    const std::optional<JournalHeader> read = ParseJournalHeader(bytes, JournalSize(header));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->PckLength, header.PckLength);
    EXPECT_EQ(read->SavedFrom, header.SavedFrom);
    EXPECT_EQ(read->TabLength, header.TabLength);
  }
  EXPECT_EQ(JournalSize({100, 60, 8}), 32u + 40u + 8u);
  EXPECT_EQ(JournalSize({100, 100, std::nullopt}), 32u);
}

struct BadHeaderCase {
  const char* Name;
  void (*Spoil)(Bytes& header);
  std::int64_t SizeChange;  // added to the journal's size
};
void PrintTo(const BadHeaderCase& c, std::ostream* os) { *os << c.Name; }

class BadJournalHeaderTest : public ::testing::TestWithParam<BadHeaderCase> {};

// A journal of 1,000 PCK bytes from 200 on and a TAB file of 64 bytes.
TEST_P(BadJournalHeaderTest, IsNoJournal) {
  const BadHeaderCase& c = GetParam();
  const JournalHeader header{1000, 200, 64};
  Bytes bytes = JournalHeaderBytes(header);
  c.Spoil(bytes);
  const auto size = static_cast<std::uint64_t>(static_cast<std::int64_t>(JournalSize(header)) + c.SizeChange);
  EXPECT_FALSE(ParseJournalHeader(bytes, size));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadJournalHeaderTest,
    ::testing::Values(BadHeaderCase{"OtherMagic", [](Bytes& b) { b[7] = '2'; }, 0},
                      BadHeaderCase{"CutHeader", [](Bytes& b) { b.pop_back(); }, 0},
                      BadHeaderCase{"OneByteMore", [](Bytes&) {}, 1},
                      BadHeaderCase{"OneByteLess", [](Bytes&) {}, -1},
                      BadHeaderCase{"SavedFromPastTheEnd", [](Bytes& b) { PutLittle(b, 16, 1001, 8); }, -801},
                      BadHeaderCase{"PckLengthBeyondTheJournal", [](Bytes& b) { b[15] = 0xFF; }, 0},
                      BadHeaderCase{"NoTabFileYetItsBytesCounted",
                                    [](Bytes& b) { PutLittle(b, 24, NoTabLength, 4); }, 0}),
    CaseName());

}  // namespace

namespace {

struct FitCase {
  const char* Name;
  JournalHeader Header;
  std::uint64_t PckSize;
  std::optional<std::uint64_t> TabSize;
  bool Fits;
};

// A write-back moves the PCK file's end by a picture and its TAB file's by a
// stray byte or an entry, or, saving no byte of the PCK file, the TAB file's
// end anywhere within the longest TAB file the PCK file can need; a journal
// whose numbers say more is not this set's.
TEST(JournalFits, OnlyNumbersAWriteBackOfTheSetCanLeave) {
  constexpr std::uint64_t Big = 1000000;
  const std::vector<FitCase> cases = {
      {"as it was", {Big, Big - 100, 40}, Big, 40, true},
      {"grown by a picture", {Big, Big - 100, 40}, Big + 3000, 44, true},
      {"grown by the reach", {Big, Big, 40}, Big + JournalReach, 40, true},
      {"grown past the reach", {Big, Big, 40}, Big + JournalReach + 1, 40, false},
      {"shrunk by the reach", {Big, Big, 40}, Big - JournalReach, 40, true},
      {"shrunk past the reach, nothing carried back", {Big, Big, 40}, Big - JournalReach - 1, 40, false},
      {"shrunk past the reach, the journal carries it back", {Big, 10, 40}, 500, 40, true},
      {"carries back from past the end", {Big, 600, 40}, 500, 40, false},
      {"emptied and deleted", {0, 0, std::nullopt}, Big, 40, false},
      {"a tebibyte", {std::uint64_t{1} << 40, std::uint64_t{1} << 40, 40}, Big, 40, false},
      {"TAB part 4 bytes longer", {Big, Big, 44}, Big, 40, true},
      {"TAB part 5 bytes longer", {Big, Big - 100, 45}, Big, 40, false},
      {"TAB part beside no TAB file", {Big, Big, 4}, Big, std::nullopt, true},
      {"no TAB file before, the one r created", {Big, Big, std::nullopt}, Big, 4, true},
      {"no TAB file before, a longer one now", {Big, Big - 100, std::nullopt}, Big, 5, false},
      {"no TAB file before or now", {Big, Big, std::nullopt}, Big, std::nullopt, true},
      // A journal that saves no PCK byte and was made for the PCK file as it
      // is (a --rebuild-tab's) gives back the TAB file alone, which a rebuild
      // may have cut by many entries.
      {"TAB part far longer, no PCK byte saved", {Big, Big, 4000}, Big, 40, true},
      {"TAB part as long as the PCK file can need", {1000, 1000, 4004}, 1000, 40, true},
      {"TAB part longer than the PCK file can need", {1000, 1000, 4005}, 1000, 40, false},
      {"TAB part far longer, no PCK byte saved, for another size", {Big, Big, 4000}, Big + 1, 40, false},
      {"TAB part far longer beside an empty PCK file", {0, 0, 8}, 0, 0, false},
      {"TAB part longer than the TAB file by 4 beside an empty PCK file", {0, 0, 8}, 0, 4, true},
      {"TAB part far longer, a PCK byte saved", {Big, Big - 1, 4000}, Big, 40, false},
      {"no TAB file before, a rebuilt one now", {1000, 1000, std::nullopt}, 1000, 4004, true},
      {"no TAB file before, a longer one than the PCK file can need", {1000, 1000, std::nullopt}, 1000, 4005, false},
      {"a huge PCK file, a TAB part of the largest length", {std::uint64_t{1} << 40, std::uint64_t{1} << 40, 0xFFFFFFFE},
       std::uint64_t{1} << 40, 40, true},
  };
  for (const FitCase& c : cases) EXPECT_EQ(JournalFits(c.Header, c.PckSize, c.TabSize), c.Fits) << c.Name;
}

}  // namespace
