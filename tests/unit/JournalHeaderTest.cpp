// The journal's header over bytes in both layouts, the checksum it ends
// with, and the rule a journal is judged by before it is put back.
#include <gtest/gtest.h>

#include <string_view>

#include "archive/Journal.h"
#include "base/ByteSource.h"
#include "platform/Checksum.h"
#include "support/Bytes.h"
#include "support/CaseName.h"

namespace {

TEST(Crc32, IsTheStandardCrc32FedInPieces) {
  const std::string_view text = "123456789";
  const Bytes bytes(text.begin(), text.end());
  EXPECT_EQ(Crc32(0, bytes), 0xCBF43926u);
  const std::span<const std::uint8_t> all(bytes);
  EXPECT_EQ(Crc32(Crc32(0, all.first(4)), all.subspan(4)), 0xCBF43926u);
}

// A header of the first layout, which saves the PCK bytes up to the old end
// and the whole TAB file.
JournalHeader First(std::uint64_t pckLength, std::uint64_t savedFrom, std::optional<std::uint32_t> tabLength) {
  JournalHeader header;
  header.Version = 1;
  header.PckLength = pckLength;
  header.SavedFrom = savedFrom;
  header.SavedLength = pckLength - savedFrom;
  header.TabLength = tabLength;
  return header;
}

// A header of the second layout.
struct Second {
  std::uint64_t PckLength = 0;
  std::uint64_t SavedFrom = 0;
  std::uint64_t SavedLength = 0;
  std::optional<std::uint32_t> TabLength;
  std::uint64_t NewPckLength = 0;
  std::optional<std::uint32_t> NewTabLength;
  std::uint32_t TabSavedFrom = 0;
  std::uint32_t UntouchedCrc = 0;
  operator JournalHeader() const {
    JournalHeader header;
    header.PckLength = PckLength;
    header.SavedFrom = SavedFrom;
    header.SavedLength = SavedLength;
    header.TabLength = TabLength;
    header.NewPckLength = NewPckLength;
    header.NewTabLength = NewTabLength;
    header.TabSavedFrom = TabSavedFrom;
    header.UntouchedCrc = UntouchedCrc;
    return header;
  }
};

void ExpectSame(const JournalHeader& read, const JournalHeader& written) {
  EXPECT_EQ(read.Version, written.Version);
  EXPECT_EQ(read.PckLength, written.PckLength);
  EXPECT_EQ(read.SavedFrom, written.SavedFrom);
  EXPECT_EQ(read.SavedLength, written.SavedLength);
  EXPECT_EQ(read.TabLength, written.TabLength);
  EXPECT_EQ(read.TabSavedFrom, written.TabSavedFrom);
  EXPECT_EQ(read.NewPckLength, written.NewPckLength);
  EXPECT_EQ(read.NewTabLength, written.NewTabLength);
  EXPECT_EQ(read.UntouchedCrc, written.UntouchedCrc);
}

TEST(JournalHeader, ReadsBackWhatIsWrittenInEitherLayout) {
  for (const JournalHeader& header : {First(116777, 0, 1184), First(5000000000, 4999999000, std::nullopt), First(40, 40, 0)}) {
    const Bytes bytes = JournalHeaderBytes(header);
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{'G', 'L', 'I', 'M', 'J', 'R', 'N', '1'}));
    const std::optional<JournalHeader> read = ParseJournalHeader(bytes, JournalSize(header));
    ASSERT_TRUE(read.has_value());
    ExpectSame(*read, header);
  }
  const std::vector<JournalHeader> seconds = {
      // A code of the same length: the bytes it overwrites alone, the TAB
      // file as it is.
      Second{116777, 1000, 300, 1184, 116777, 1184, 1184, 0x12345678},
      // A longer code: the bytes up to the end, the TAB file from its start.
      Second{116777, 1000, 115777, 1184, 116800, 1184, 0, 7},
      // An append to a 2-byte TAB file: the stray byte it overwrites.
      Second{5000, 5000, 0, 41, 5300, 42, 40, 9},
      // No TAB file before.
      Second{40, 0, 40, std::nullopt, 50, 2, 0, 0}};
  for (const JournalHeader& header : seconds) {
    const Bytes bytes = JournalHeaderBytes(header);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{'G', 'L', 'I', 'M', 'J', 'R', 'N', '2'}));
    const std::optional<JournalHeader> read = ParseJournalHeader(bytes, JournalSize(header));
    ASSERT_TRUE(read.has_value());
    ExpectSame(*read, header);
  }
  EXPECT_EQ(JournalSize(First(100, 60, 8)), 32u + 40u + 8u);
  EXPECT_EQ(JournalSize(First(100, 100, std::nullopt)), 32u);
  EXPECT_EQ(JournalSize(Second{100, 60, 10, 8, 100, 8, 6, 0}), 52u + 10u + 2u);
}

struct BadHeaderCase {
  const char* Name;
  JournalHeader Header;
  void (*Spoil)(Bytes& header);
  std::int64_t SizeChange;  // added to the journal's size
};
void PrintTo(const BadHeaderCase& c, std::ostream* os) { *os << c.Name; }

class BadJournalHeaderTest : public ::testing::TestWithParam<BadHeaderCase> {};

TEST_P(BadJournalHeaderTest, IsNoJournal) {
  const BadHeaderCase& c = GetParam();
  Bytes bytes = JournalHeaderBytes(c.Header);
  c.Spoil(bytes);
  const auto size = static_cast<std::uint64_t>(static_cast<std::int64_t>(JournalSize(c.Header)) + c.SizeChange);
  EXPECT_FALSE(ParseJournalHeader(bytes, size));
}

// A journal of 1,000 PCK bytes from 200 on and a TAB file of 64 bytes, and
// one of the second layout of a PCK file that grows.
const JournalHeader FirstOfAGrowth = First(1000, 200, 64);
const JournalHeader SecondOfAGrowth = Second{1000, 200, 800, 64, 1100, 64, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, BadJournalHeaderTest,
    ::testing::Values(
        BadHeaderCase{"OtherMagic", FirstOfAGrowth, [](Bytes& b) { b[6] = 'X'; }, 0},
        BadHeaderCase{"ALayoutToCome", SecondOfAGrowth, [](Bytes& b) { b[7] = '3'; }, 0},
        BadHeaderCase{"CutHeader", FirstOfAGrowth, [](Bytes& b) { b.pop_back(); }, 0},
        BadHeaderCase{"CutHeaderOfTheSecondLayout", SecondOfAGrowth, [](Bytes& b) { b.resize(40); }, 0},
        BadHeaderCase{"OneByteMore", FirstOfAGrowth, [](Bytes&) {}, 1},
        BadHeaderCase{"OneByteLess", FirstOfAGrowth, [](Bytes&) {}, -1},
        BadHeaderCase{"SavedFromPastTheEnd", FirstOfAGrowth, [](Bytes& b) { PutLittle(b, 16, 1001, 8); }, -801},
        BadHeaderCase{"PckLengthBeyondTheJournal", FirstOfAGrowth, [](Bytes& b) { b[15] = 0xFF; }, 0},
        BadHeaderCase{"NoTabFileYetItsBytesCounted", FirstOfAGrowth, [](Bytes& b) { PutLittle(b, 24, NoTabLength, 4); },
                      0},
        // The second layout saves less than the bytes to the old end only
        // where the PCK file keeps its length: a put-back never grows the
        // file by bytes the journal does not carry.
        BadHeaderCase{"SavedShortOfTheEndWhereTheLengthChanges", SecondOfAGrowth, [](Bytes&) {}, -1},
        BadHeaderCase{"MoreSavedThanToTheEnd", Second{1000, 200, 800, 64, 1000, 64, 64, 0}, [](Bytes&) {}, 1},
        BadHeaderCase{"TabBytesSavedFromPastItsOldEnd", SecondOfAGrowth, [](Bytes& b) { PutLittle(b, 40, 65, 4); }, -65},
        BadHeaderCase{"TabBytesSavedFromPastItsNewEnd", Second{1000, 200, 800, 64, 1100, 60, 0, 0},
                      [](Bytes& b) { PutLittle(b, 40, 62, 4); }, -62}),
    CaseName());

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
// of the first layout whose numbers say more is not this set's.
TEST(JournalFits, TheFirstLayoutOnlyWithNumbersAWriteBackOfTheSetCanLeave) {
  constexpr std::uint64_t Big = 1000000;
  const std::vector<FitCase> cases = {
      {"as it was", First(Big, Big - 100, 40), Big, 40, true},
      {"grown by a picture", First(Big, Big - 100, 40), Big + 3000, 44, true},
      {"grown by the reach", First(Big, Big, 40), Big + JournalReach, 40, true},
      {"grown past the reach", First(Big, Big, 40), Big + JournalReach + 1, 40, false},
      {"shrunk by the reach", First(Big, Big, 40), Big - JournalReach, 40, true},
      {"shrunk past the reach, nothing carried back", First(Big, Big, 40), Big - JournalReach - 1, 40, false},
      {"shrunk past the reach, the journal carries it back", First(Big, 10, 40), 500, 40, true},
      {"carries back from past the end", First(Big, 600, 40), 500, 40, false},
      {"emptied and deleted", First(0, 0, std::nullopt), Big, 40, false},
      {"a tebibyte", First(std::uint64_t{1} << 40, std::uint64_t{1} << 40, 40), Big, 40, false},
      {"TAB part 4 bytes longer", First(Big, Big, 44), Big, 40, true},
      {"TAB part 5 bytes longer", First(Big, Big - 100, 45), Big, 40, false},
      {"TAB part beside no TAB file", First(Big, Big, 4), Big, std::nullopt, true},
      {"no TAB file before, the one r created", First(Big, Big, std::nullopt), Big, 4, true},
      {"no TAB file before, a longer one now", First(Big, Big - 100, std::nullopt), Big, 5, false},
      {"no TAB file before or now", First(Big, Big, std::nullopt), Big, std::nullopt, true},
      // A journal that saves no PCK byte and was made for the PCK file as it
      // is (a --rebuild-tab's) gives back the TAB file alone, which a rebuild
      // may have cut by many entries.
      {"TAB part far longer, no PCK byte saved", First(Big, Big, 4000), Big, 40, true},
      {"TAB part as long as the PCK file can need", First(1000, 1000, 4004), 1000, 40, true},
      {"TAB part longer than the PCK file can need", First(1000, 1000, 4005), 1000, 40, false},
      {"TAB part far longer, no PCK byte saved, for another size", First(Big, Big, 4000), Big + 1, 40, false},
      {"TAB part far longer beside an empty PCK file", First(0, 0, 8), 0, 0, false},
      {"TAB part longer than the TAB file by 4 beside an empty PCK file", First(0, 0, 8), 0, 4, true},
      {"TAB part far longer, a PCK byte saved", First(Big, Big - 1, 4000), Big, 40, false},
      // One that says there was no TAB file would delete the TAB file now:
      // only the single entry an r creates.
      {"no TAB file before, saving no PCK byte, beside a long TAB file", First(1000, 1000, std::nullopt), 1000, 1184,
       false},
      {"no TAB file before, saving no PCK byte, beside the TAB file r creates", First(1000, 1000, std::nullopt), 1000,
       4, true},
      {"a huge PCK file, a TAB part of the largest length",
       First(std::uint64_t{1} << 40, std::uint64_t{1} << 40, 0xFFFFFFFE), std::uint64_t{1} << 40, 40, true},
  };
  for (const FitCase& c : cases) EXPECT_EQ(JournalFits(c.Header, {c.PckSize, c.TabSize, 0}), c.Fits) << c.Name;
}

// The second layout records where the change leads: it fits only a pair on
// the way between the two states, whose untouched bytes are still those of
// the set it was made for.
TEST(JournalFits, TheSecondLayoutOnlyBetweenItsTwoStatesWithTheUntouchedBytesAsTheyWere) {
  constexpr std::uint32_t Crc = 0xC0FFEE;
  // A picture 300 bytes longer from 1,000 on; the TAB file rewritten, one
  // entry longer; and a TAB file created.
  const JournalHeader longer = Second{5000, 1000, 4000, 40, 5300, 44, 0, Crc};
  const JournalHeader shorter = Second{5000, 1000, 4000, 40, 4700, 36, 0, Crc};
  const JournalHeader created = Second{5000, 1000, 4000, std::nullopt, 5300, 2, 0, Crc};
  struct Case {
    const char* Name;
    JournalHeader Header;
    PairNow Now;
    bool Fits;
  };
  const std::vector<Case> cases = {
      {"before the change", longer, {5000, 40, Crc}, true},
      {"half-way", longer, {5150, 42, Crc}, true},
      {"changed, the journal not yet deleted", longer, {5300, 44, Crc}, true},
      {"shrinking, half-way", shorter, {4800, 40, Crc}, true},
      {"a PCK file shorter than both", longer, {4999, 40, Crc}, false},
      {"a PCK file longer than both", longer, {5301, 44, Crc}, false},
      {"a TAB file shorter than both", longer, {5000, 39, Crc}, false},
      {"a TAB file longer than both", longer, {5000, 45, Crc}, false},
      {"no TAB file where there was one", longer, {5000, std::nullopt, Crc}, false},
      {"another set's untouched bytes", longer, {5000, 40, Crc + 1}, false},
      {"no TAB file yet", created, {5000, std::nullopt, Crc}, true},
      {"the TAB file it created, in part", created, {5300, 1, Crc}, true},
      {"the TAB file it created", created, {5300, 2, Crc}, true},
      // The "no TAB file" journal beside a long TAB file: putting it back
      // would delete it.
      {"no TAB file before, a long one now", created, {5000, 1184, Crc}, false},
      {"saved from past the end now", Second{5000, 5000, 0, 40, 5300, 44, 40, Crc}, {4000, 40, Crc}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(JournalFits(c.Header, c.Now), c.Fits) << c.Name;
}

// All the bytes before the position up to 64 KiB, else the first and the
// last 32 KiB before it: a change of any byte it covers changes it.
TEST(UntouchedChecksum, CoversTheBytesNearestBothEnds) {
  Bytes pck = Filler(200000, 3);
  MemorySource source(pck, "SET.pck");
  EXPECT_EQ(UntouchedChecksum(source, 0), Crc32(0, {}));
  EXPECT_EQ(UntouchedChecksum(source, 65536), Crc32(0, std::span(pck).first(65536)));
  const std::uint32_t far = UntouchedChecksum(source, 150000);
  EXPECT_EQ(far, Crc32(Crc32(0, std::span(pck).first(32768)), std::span(pck).subspan(150000 - 32768, 32768)));
  pck[80000] ^= 1;  // between the two: not covered
  EXPECT_EQ(UntouchedChecksum(source, 150000), far);
  pck[149999] ^= 1;
  EXPECT_NE(UntouchedChecksum(source, 150000), far);
}

}  // namespace
