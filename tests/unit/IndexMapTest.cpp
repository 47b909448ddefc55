#include <gtest/gtest.h>

#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/IndexMap.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"

namespace {

TEST(IndexMap, ExportedPaletteKeepsEveryIndex) {
  for (const Palette* palette : {&GameColours(Game::Xcom1), &GameColours(Game::Xcom2)}) {
    const BmpPalette file = MakeBmpPalette(*palette);
    const IndexMap map = MakeIndexMap(*palette, file);
    for (std::size_t f = 0; f < 256; ++f) EXPECT_EQ(map[f], f) << "file index " << f;
  }
}

TEST(IndexMap, GameColourKeysAreOnTheFileScale) {
  const ColourKeys keys = GameColourKeys(GameColours(Game::Xcom1));
  EXPECT_EQ(keys[0], 0xFCFCFCu);
  EXPECT_EQ(keys[254], 0x04040Cu);
  EXPECT_EQ(keys[255], 0x000004u);
}

struct MapCase {
  const char* Name;
  const Palette* palette;
  std::size_t first;           // file index of the first entry; those before it are white
  std::vector<Bytes> entries;  // the file palette, entry by entry
  std::vector<std::pair<std::size_t, std::uint8_t>> expected;  // file index -> game index
};
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.Name; }

class IndexMapTest : public ::testing::TestWithParam<MapCase> {};

const Bytes White = {255, 255, 255, 0};
const Bytes OffScale = {4, 4, 13, 0};  // red 13 is no multiple of 4

TEST_P(IndexMapTest, MapsByColour) {
  const MapCase& c = GetParam();
  Bytes file;
  for (std::size_t f = 0; f < c.first; ++f) file.insert(file.end(), White.begin(), White.end());
  for (const Bytes& entry : c.entries) file.insert(file.end(), entry.begin(), entry.end());
  const IndexMap map = MakeIndexMap(*c.palette, file);
  for (const auto& [f, g] : c.expected) EXPECT_EQ(int{map[f]}, int{g}) << "file index " << f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IndexMapTest,
    ::testing::Values(
        // A colour that stands twice in the game goes to the higher index,
        // unless the file index is one of them.
        MapCase{"Xcom1RepeatedRedsMovedGoHigh",
                &GameColours(Game::Xcom1),
                0,
                {PaletteEntry(GameColours(Game::Xcom1), 30), PaletteEntry(GameColours(Game::Xcom1), 46), PaletteEntry(GameColours(Game::Xcom1), 2)},
                {{0, 111}, {1, 46}, {2, 2}}},
        MapCase{"Xcom2BlackMovedIsNotTransparent",
                &GameColours(Game::Xcom2),
                16,
                {PaletteEntry(GameColours(Game::Xcom2), 40), PaletteEntry(GameColours(Game::Xcom2), 0), PaletteEntry(GameColours(Game::Xcom2), 95),
                 PaletteEntry(GameColours(Game::Xcom2), 255)},
                {{0, 0}, {16, 40}, {17, 159}, {18, 118}, {19, 159}}},
        // Both file indexes of one colour get it, not only the lower one.
        MapCase{"RepeatedFileColour",
                &GameColours(Game::Xcom1),
                0,
                {PaletteEntry(GameColours(Game::Xcom1), 1), White, PaletteEntry(GameColours(Game::Xcom1), 200), White, PaletteEntry(GameColours(Game::Xcom1), 200)},
                {{0, 1}, {1, 0}, {2, 200}, {3, 0}, {4, 200}}},
        MapCase{"NoGameColourGivesZero", &GameColours(Game::Xcom1), 0, {White, OffScale}, {{0, 0}, {1, 0}}},
        // Only index 255 has this colour in the first game.
        MapCase{"ColourOnlyAt255", &GameColours(Game::Xcom1), 0, {PaletteEntry(GameColours(Game::Xcom1), 255)}, {{0, 255}}},
        MapCase{"FourthByteIsIgnored", &GameColours(Game::Xcom1), 0, {PaletteEntry(GameColours(Game::Xcom1), 80, 0xFF)}, {{0, 80}}},
        MapCase{"IndexesBeyondAShortPaletteGiveZero",
                &GameColours(Game::Xcom1),
                0,
                {PaletteEntry(GameColours(Game::Xcom1), 9), PaletteEntry(GameColours(Game::Xcom1), 10)},
                {{1, 10}, {2, 0}, {9, 0}, {255, 0}}}),
    CaseName{});

}  // namespace
