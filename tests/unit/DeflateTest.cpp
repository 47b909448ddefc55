// The program's own deflate: every input comes back whole through zlib's
// inflate, taken through its window; no stream is longer than MostBytes, and
// the worst case takes all of it; matches reach back to the window's end and
// no further; the same data gives the same stream from a fresh Deflater and
// from one that compressed other data before.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>

#include "archive/PictureCanvas.h"
#include "archive/PictureIndex.h"
#include "bitmap/Deflate.h"
#include "support/CaseName.h"
#include "support/PngBytes.h"
#include "support/TestFiles.h"

namespace {

constexpr std::size_t Window = 32768;

Bytes Compressed(Deflater& deflater, const Bytes& data) {
  Bytes out(Deflater::MostBytes(data.size()));
  const std::size_t length = deflater.Compress(data, out);
  EXPECT_LE(length, out.size());
  out.resize(length);
  return out;
}

Bytes Compressed(const Bytes& data) {
  Deflater deflater;
  return Compressed(deflater, data);
}

Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

Canvas Transparent() {
  Canvas canvas;
  canvas.Rows = MaxRows;
  canvas.Pixels.fill(TransparentIndex);
  return canvas;
}

std::vector<Canvas> DemoPictures() {
  const std::string base = std::string(GLIMMET_DEMO_DIR) + "/DEMO";
  const Bytes pck = ReadFileBytes(base + ".PCK");
  const PictureIndex index = ParseIndex(ReadFileBytes(base + ".TAB"), pck.size());
  std::vector<Canvas> pictures;
  for (std::uint32_t k = 1; k <= index.Count; ++k)
    pictures.push_back(PictureCanvas(std::span(pck).subspan(index.Offsets[k], index.Offsets[k + 1] - index.Offsets[k]), k));
  return pictures;
}

// The demo picture that draws the most pixels.
Canvas FullestDemoPicture() {
  const auto drawn = [](const Canvas& canvas) {
    return std::count_if(canvas.Pixels.begin(), canvas.Pixels.begin() + 32 * canvas.Rows,
                         [](std::uint8_t index) { return index != TransparentIndex; });
  };
  const std::vector<Canvas> pictures = DemoPictures();
  return *std::max_element(pictures.begin(), pictures.end(),
                           [&drawn](const Canvas& a, const Canvas& b) { return drawn(a) < drawn(b); });
}

// A sheet of 16,777,216 pixels, as the largest a sheet may be: 64 cells of
// 32 pixels a row, 8,192 rows, each row a filter byte and 2,048 indexes. The
// cells are the demo pictures in turn, their colours moved by the cell's
// number so that no two cells are alike, the rest of a cell transparent.
Bytes LargestSheet() {
  const std::vector<Canvas> pictures = DemoPictures();
  constexpr std::size_t Columns = 64;
  constexpr std::size_t CellRows = 62;
  constexpr std::size_t Rows = 8192;
  Bytes sheet;
  sheet.reserve(Rows * (1 + 32 * Columns));
  for (std::size_t row = 0; row < Rows; ++row) {
    sheet.push_back(0);
    for (std::size_t column = 0; column < Columns; ++column) {
      const std::size_t cell = row / CellRows * Columns + column;
      const Canvas& picture = pictures[cell % pictures.size()];
      const std::size_t y = row % CellRows;
      for (std::size_t x = 0; x < 32; ++x) {
        const std::uint8_t index = y < picture.Rows ? picture.Pixels[32 * y + x] : TransparentIndex;
        sheet.push_back(index == TransparentIndex ? index : static_cast<std::uint8_t>((index + cell) % TransparentIndex));
      }
    }
  }
  return sheet;
}

// Bytes of 144 to 255, each a literal of 9 bits, in which no two bytes in a
// row stand twice, so that no match can be found: every pair of them once
// (a de Bruijn sequence of order 2).
Bytes WithoutMatches() {
  constexpr int Symbols = 112;
  Bytes bytes;
  std::array<int, 3> word{};
  // The words of the sequence's construction by Lyndon words, each a prefix
  // of word[1..] whose length divides 2.
  const std::function<void(int, int)> extend = [&](int t, int p) {
    if (t > 2) {
      if (2 % p == 0)
        for (int j = 1; j <= p; ++j) bytes.push_back(static_cast<std::uint8_t>(144 + word[static_cast<std::size_t>(j)]));
      return;
    }
    word[static_cast<std::size_t>(t)] = word[static_cast<std::size_t>(t - p)];
    extend(t + 1, p);
    for (int j = word[static_cast<std::size_t>(t - p)] + 1; j < Symbols; ++j) {
      word[static_cast<std::size_t>(t)] = j;
      extend(t + 1, t);
    }
  };
  extend(1, 1);
  return bytes;
}

// 258 random bytes, zeros up to distance bytes after their start, then the
// random bytes again: a match of the longest length lies distance bytes
// back, and only there.
Bytes RepeatedAfter(std::size_t distance) {
  const Bytes repeated = RandomBytes(258, 7);
  Bytes bytes = repeated;
  bytes.resize(distance, 0);
  bytes.insert(bytes.end(), repeated.begin(), repeated.end());
  return bytes;
}

struct DeflateCase {
  std::string Name;
  std::function<Bytes()> Data;
  // The longest the stream may be, where matches must make it shorter.
  std::size_t MostBytes = std::numeric_limits<std::size_t>::max();
};
void PrintTo(const DeflateCase& c, std::ostream* os) { *os << c.Name; }

class DeflateCaseTest : public ::testing::TestWithParam<DeflateCase> {};

TEST_P(DeflateCaseTest, InflatesBackWholeWithinTheBoundAndTheSameEveryTime) {
  const DeflateCase& c = GetParam();
  const Bytes data = c.Data();
  const Bytes stream = Compressed(data);
  ASSERT_GE(stream.size(), 8u);
  EXPECT_EQ(stream[0], 0x78);
  EXPECT_EQ(stream[1], 0x01);
  EXPECT_LE(stream.size(), c.MostBytes) << data.size() << " bytes";
  const std::optional<Bytes> back = Inflated(stream);
  ASSERT_TRUE(back.has_value()) << "zlib does not inflate the stream whole";
  ASSERT_EQ(back->size(), data.size());
  EXPECT_TRUE(*back == data) << "zlib inflates other bytes";

  // One Deflater for a run: after other data, and after the same data, the
  // stream is the same.
  Deflater used;
  Compressed(used, RandomBytes(40000, 3));
  EXPECT_TRUE(Compressed(used, data) == stream);
  EXPECT_TRUE(Compressed(used, data) == stream);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DeflateCaseTest,
    ::testing::Values(
        DeflateCase{"Empty", [] { return Bytes{}; }},
        DeflateCase{"OneByte", [] { return Bytes{254}; }},
        // Too short for a match to start.
        DeflateCase{"ThreeBytes", [] { return Bytes{254, 254, 254}; }},
        // A literal, then a match that runs to the last byte.
        DeflateCase{"FiveOfOneIndex", [] { return Bytes(5, 254); }, 10},
        // 62 transparent rows: runs of one byte, then matches of the row
        // above of the longest length.
        DeflateCase{"AllTransparent", [] { return ImageRows(Transparent()); }, 64},
        DeflateCase{"ADemoPicture", [] { return ImageRows(FullestDemoPicture()); }, 150},
        DeflateCase{"RandomBytes", [] { return RandomBytes(100000, 1); }},
        DeflateCase{"WithoutMatches", WithoutMatches},
        DeflateCase{"MatchAtTheEndOfTheWindow", [] { return RepeatedAfter(Window); }},
        DeflateCase{"MatchBeyondTheWindow", [] { return RepeatedAfter(Window + 1); }},
        DeflateCase{"LargestSheet", LargestSheet, 2'000'000}),
    CaseName());

// An export compresses one picture after another with one Deflater: what
// came before never changes a picture's stream.
TEST(Deflate, EachDemoPictureGivesOneStreamAfterAnyOther) {
  std::vector<Bytes> alone;
  for (const Canvas& picture : DemoPictures()) alone.push_back(Compressed(ImageRows(picture)));
  const std::vector<Canvas> pictures = DemoPictures();
  for (std::size_t before = 0; before < pictures.size(); ++before)
    for (std::size_t k = 0; k < pictures.size(); ++k) {
      Deflater used;
      Compressed(used, ImageRows(pictures[before]));
      ASSERT_TRUE(Compressed(used, ImageRows(pictures[k])) == alone[k]) << "picture " << k + 1 << " after " << before + 1;
    }
}

TEST(Deflate, MatchesReachBackToTheEndOfTheWindowAndNoFurther) {
  // Both inflate whole through a window of 32 KB (above); only the first
  // finds its repeat.
  const std::size_t near = Compressed(RepeatedAfter(Window)).size();
  const std::size_t far = Compressed(RepeatedAfter(Window + 1)).size();
  EXPECT_LT(near + 200, far);
}

TEST(Deflate, TheStreamOfDataWithoutMatchesTakesTheWholeBound) {
  const Bytes data = WithoutMatches();
  ASSERT_EQ(data.size(), 112u * 112u);
  // 2 bytes of header; 3 bits of block header, 9 bits a byte and 7 of the
  // end, in whole bytes; 4 bytes of Adler-32.
  EXPECT_EQ(Deflater::MostBytes(data.size()), 2 + (3 + 9 * data.size() + 7 + 7) / 8 + 4);
  EXPECT_EQ(Compressed(data).size(), Deflater::MostBytes(data.size()));
  for (std::size_t size = 0; size < 20; ++size) {
    EXPECT_EQ(Deflater::MostBytes(size), 2 + (3 + 9 * size + 7 + 7) / 8 + 4) << size;
    const Bytes start(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(Compressed(start).size(), Deflater::MostBytes(size)) << size;
  }
}

TEST(Deflate, RefusesABoundPastASizeAndTooLittleRoom) {
  EXPECT_THROW(Deflater::MostBytes(std::numeric_limits<std::size_t>::max()), std::length_error);
  EXPECT_THROW(Deflater::MostBytes(std::numeric_limits<std::size_t>::max() - 5), std::length_error);
  // 2^63 - 1 bytes of 9 bits take 2^63 - 1 + 2^60 - 1 bytes and 7 bits;
  // with the 17 bits of the block's start and end, 3 bytes more, and 6 of
  // header and Adler-32.
  static_assert(sizeof(std::size_t) == 8);
  const std::size_t half = std::numeric_limits<std::size_t>::max() / 2;
  EXPECT_EQ(Deflater::MostBytes(half), half + (std::size_t{1} << 60) - 1 + 3 + 6);
  Deflater deflater;
  const Bytes data = WithoutMatches();
  Bytes out(Deflater::MostBytes(data.size()) - 1);
  EXPECT_THROW(deflater.Compress(data, out), std::logic_error);
}

}  // namespace
