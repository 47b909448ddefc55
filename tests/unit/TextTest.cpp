#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "base/Text.h"

TEST(Text, LeftPartCountsCharactersNotBytes) {
  const std::vector<std::tuple<std::string, std::size_t, std::string>> cases = {
      {"ABC", 5, "ABC"},
      {"ABC", 0, ""},
      {"SPRITES", 5, "SPRIT"},
      // Two-, three- and four-byte characters each count as one.
      {"abcd\xC3\xA9.PCK", 5, "abcd\xC3\xA9"},
      {"\xE2\x82\xAC\xE2\x82\xACxyz", 3, "\xE2\x82\xAC\xE2\x82\xACx"},
      {"\xF0\x9F\x98\x80" "abcdef", 2, "\xF0\x9F\x98\x80" "a"},
      // Bytes of no valid sequence count one each: a stray continuation byte,
      // an overlong form, a surrogate, a value beyond U+10FFFF, a cut sequence.
      {"\x80\x80\x80", 2, "\x80\x80"},
      {"\xC0\x80xyz", 2, "\xC0\x80"},
      {"\xED\xA0\x80", 1, "\xED"},
      {"\xF4\x90\x80\x80", 3, "\xF4\x90\x80"},
      {"abcd\xC3", 5, "abcd\xC3"},
      {"abcd\xE2\x82", 5, "abcd\xE2"},
  };
  for (const auto& [text, count, expected] : cases) EXPECT_EQ(LeftPart(text, count), expected) << text;
}

TEST(Text, NumberTextAndZeroPad) {
  EXPECT_EQ(NumberText(65535), "65535");
  EXPECT_EQ(NumberText(-1), "-1");
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(ZeroPad(1, 3, '0'), "001");
  EXPECT_EQ(ZeroPad(45, 3, '0'), "045");
  EXPECT_EQ(ZeroPad(123, 3, '0'), "123");
  EXPECT_EQ(ZeroPad(1000, 3, '0'), "1000");
}

TEST(Text, JoinTextKeepsLongTextsWhole) {
  const std::string long200(200, 'a');
  EXPECT_EQ(JoinText(long200, std::string(100, 'b'), ".pck"), long200 + std::string(100, 'b') + ".pck");
  EXPECT_EQ(JoinText("SPRITES", ".pck"), "SPRITES.pck");
}
