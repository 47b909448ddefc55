/*
 * Checks how a typed number becomes a picture number. ConvertNumber turns the text into a signed
 * value or gives nothing, and PictureNumberOf maps that value; the table runs both steps as one,
 * through PictureOfText.
 */
#include <gtest/gtest.h>

#include "frontend/NumberParameter.h"

namespace {

struct NumberCase {
  std::string Text;
  // The picture it names in a small set.
  std::optional<std::uint32_t> Picture;
};

std::optional<std::uint32_t> PictureOfText(std::string_view text) {
  const std::optional<std::int64_t> value = ConvertNumber(text);
  if (!value) return std::nullopt;
  return PictureNumberOf(*value, 3);
}

TEST(ConvertNumber, TableOfTexts) {
  // Decimal texts are taken from -2147483648 to 2147483647, hexadecimal ones up to $FFFFFFFF with
  // either sign. The expected picture is the low 16 bits of the value: 65537 gives 1, -1 gives
  // 65535, and -$FFFFFFFF gives 1. Leading zeros do not count towards the size.
  const std::vector<NumberCase> cases = {
      {"1", 1},
      {"0", 0},
      {"007", 7},
      {"+12", 12},
      {"-1", 65535},
      {"65535", 65535},
      {"65536", 0},
      {"65537", 1},
      {"2147483647", 65535},
      {"-2147483648", 0},
      {"-2147483647", 1},
      {"00000000002147483647", 65535},
      {"$A", 10},
      {"$a", 10},
      {"$fF", 255},
      {"+$10", 16},
      {"-$1", 65535},
      {"$0", 0},
      {"$FFFFFFFF", 65535},
      {"-$FFFFFFFF", 1},
      {"$0000000000012345", 0x2345},
      {"2147483648", std::nullopt},
      {"+2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"-$", std::nullopt},
      {"3x", std::nullopt},
      {"x3", std::nullopt},
      {"$G", std::nullopt},
      {"$-1", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"1$", std::nullopt},
      {" 3", std::nullopt},
      {"3 ", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(PictureOfText(c.Text), c.Picture) << '"' << c.Text << '"';
}

}  // namespace
