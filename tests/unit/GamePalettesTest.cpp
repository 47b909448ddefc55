/*
 * Pins down the two built-in game palettes: which colours repeat, what certain entries hold, and
 * how the tables relate to the colours written to files. The tables are flat arrays of 6-bit
 * values, three to an entry, and Entry turns a position into a tuple that can be compared and used
 * as a key. Repeated colours matter because a colour alone cannot tell which of its indexes was
 * meant.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "bitmap/GamePalettes.h"

namespace {

using Colour = std::tuple<int, int, int>;

Colour Entry(const GamePalette& palette, int i) { return {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]}; }

// Every colour that stands at more than one index, with its indexes.
std::map<Colour, std::vector<int>> SharedColours(const GamePalette& palette) {
  std::map<Colour, std::vector<int>> byColour;
  // Going up through the indexes leaves each list sorted, so the tests can compare it directly
  // with lists written in ascending order.
  for (int i = 0; i < 256; ++i) byColour[Entry(palette, i)].push_back(i);
  std::erase_if(byColour, [](const auto& item) { return item.second.size() < 2; });
  return byColour;
}

TEST(GamePalettes, Xcom1SharesOnlyTwoColours) {
  const auto shared = SharedColours(Xcom1Palette);
  EXPECT_EQ(shared, (std::map<Colour, std::vector<int>>{{{12, 0, 0}, {30, 111}}, {{9, 0, 0}, {31, 46}}}));
}

TEST(GamePalettes, Xcom2SharesBlackAndOneGreen) {
  const auto shared = SharedColours(Xcom2Palette);
  std::vector<int> blacks;
  for (int i = 0; i <= 15; ++i) blacks.push_back(i);
  for (int i = 112; i <= 117; ++i) blacks.push_back(i);
  // Index 118 is left out because it holds the green {0, 9, 4}, shared with 95.
  for (int i = 119; i <= 127; ++i) blacks.push_back(i);
  for (int i = 144; i <= 159; ++i) blacks.push_back(i);
  blacks.push_back(255);
  EXPECT_EQ(shared, (std::map<Colour, std::vector<int>>{{{0, 0, 0}, blacks}, {{0, 9, 4}, {95, 118}}}));
  std::set<Colour> distinct;
  for (int i = 0; i < 256; ++i) distinct.insert(Entry(Xcom2Palette, i));
  // Black stands at 48 indexes and the green at 2, so 47 + 1 of the 256 entries are repeats and
  // 208 colours remain.
  EXPECT_EQ(distinct.size(), 208u);
}

TEST(GamePalettes, EntriesWithAFixedRole) {
  EXPECT_EQ(Entry(Xcom1Palette, 254), (Colour{1, 1, 3}));
  EXPECT_EQ(Entry(Xcom1Palette, 255), (Colour{0, 0, 1}));
  EXPECT_EQ(Entry(Xcom2Palette, 254), (Colour{0, 4, 8}));
  EXPECT_EQ(Entry(Xcom2Palette, 255), (Colour{0, 0, 0}));
  EXPECT_EQ(Entry(Xcom1Palette, 0), (Colour{63, 63, 63}));
  EXPECT_EQ(Entry(Xcom1Palette, 123), (Colour{3, 5, 0}));
  EXPECT_EQ(Entry(Xcom2Palette, 118), (Colour{0, 9, 4}));
  EXPECT_EQ(Entry(Xcom2Palette, 16), (Colour{63, 62, 4}));
  EXPECT_EQ(Entry(Xcom2Palette, 240), (Colour{0, 63, 63}));
}

TEST(GamePalettes, ValuesAreSixBit) {
  // The limit of 63 also keeps the value times 4 within a byte, at 252 at most.
  for (auto value : Xcom1Palette) EXPECT_LE(value, 63);
  for (auto value : Xcom2Palette) EXPECT_LE(value, 63);
}

// The colours files carry: each 6-bit value times 4, so the transparent
// index of XCOM1 is 4, 4, 12, and the window's DAC gets the tables back.
TEST(GamePalettes, GameColoursAreTheTablesTimesFour) {
  for (const Game game : {Game::Xcom1, Game::Xcom2}) {
    const GamePalette& table = game == Game::Xcom2 ? Xcom2Palette : Xcom1Palette;
    const Palette& colours = GameColours(game);
    for (std::size_t i = 0; i < 256; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(colours[i].Red, 4 * table[3 * i]);
      EXPECT_EQ(colours[i].Green, 4 * table[3 * i + 1]);
      EXPECT_EQ(colours[i].Blue, 4 * table[3 * i + 2]);
    }
    // DacValues must undo the multiplication exactly, for the whole table at once.
    EXPECT_EQ(DacValues(colours), table);
  }
  // The leading :: names the global Colour with Red, Green and Blue; plain Colour here is the
  // tuple declared above.
  EXPECT_EQ(GameColours(Game::Xcom1)[254], (::Colour{4, 4, 12}));
  EXPECT_EQ(GameColours(Game::Xcom2)[254], (::Colour{0, 16, 32}));
}

}  // namespace
