#include <gtest/gtest.h>

#include "base/Text.h"

TEST(Text, LeftPartCutsOrKeepsTheText) {
  EXPECT_EQ(LeftPart("ABC", 5), "ABC");
  EXPECT_EQ(LeftPart("ABC", 0), "");
  EXPECT_EQ(LeftPart("SPRITES", 5), "SPRIT");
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

TEST(Text, JoinTextCutsAt255) {
  const std::string long200(200, 'a');
  const std::string joined = JoinText(long200, std::string(100, 'b'), ".pck");
  ASSERT_EQ(joined.size(), 255u);
  EXPECT_EQ(joined.substr(200), std::string(55, 'b'));
  EXPECT_EQ(JoinText("SPRITES", ".pck"), "SPRITES.pck");
}
