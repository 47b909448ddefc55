// The one scaling each way between the VGA's 6 bits and a file's 8 bits.
#include <gtest/gtest.h>

#include "base/Palette.h"

namespace {

TEST(Palette, SixBitValuesAreTimesFour) {
  GamePalette sixBit{};
  for (std::size_t i = 0; i < sixBit.size(); ++i) sixBit[i] = static_cast<std::uint8_t>(i % 64);
  const Palette palette = FromSixBit(sixBit);
  EXPECT_EQ(palette[0], (Colour{0, 4, 8}));
  EXPECT_EQ(palette[21], (Colour{252, 0, 4}));
  EXPECT_EQ(DacValues(palette), sixBit);
}

// Any 8-bit value goes to the DAC rounded down, so that a file holding a
// game palette shows as the game palette, and the other values of a file
// land on the VGA value just below them.
TEST(Palette, DacValuesRoundDown) {
  const std::vector<std::pair<std::uint8_t, std::uint8_t>> cases = {
      {0, 0}, {3, 0}, {4, 1}, {7, 1}, {190, 47}, {251, 62}, {252, 63}, {253, 63}, {255, 63},
  };
  for (const auto& [value, dac] : cases) {
    SCOPED_TRACE(int{value});
    Palette palette{};
    palette[7] = {value, 1, value};
    palette[200] = {2, value, 9};
    const GamePalette values = DacValues(palette);
    EXPECT_EQ(values[21], dac);
    EXPECT_EQ(values[22], 0);
    EXPECT_EQ(values[23], dac);
    EXPECT_EQ(values[601], dac);
    EXPECT_EQ(values[602], 2);
  }
}

}  // namespace
