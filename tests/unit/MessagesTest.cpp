/*
 * Pins the user-visible error texts character for character, odd spacing and punctuation included.
 * Each check compares one finished string, so a change of wording must be made here too.
 */
#include <gtest/gtest.h>

#include "frontend/Messages.h"

namespace {

TEST(ErrorMessage, EveryNumberedError) {
  // The texts expected for 7, 8, 9 and 11 leave the parameter out, and 15 gives the parameter back
  // as the whole message.
  const std::vector<std::tuple<int, std::string, std::string>> cases = {
      {1, "SPRITES.pck", "File SPRITES.pck not found."},
      {2, "-3", "Unknown Option -3"},
      {3, "q", "Unknown Command q"},
      {4, "3x", "3x isn`t a Number "},
      {5, "40", "Number 40 not found "},
      {6, "PIC.bmp", "No BMP-File PIC.bmp"},
      {7, "PIC.bmp", "BMP-Type not supported"},
      {8, "PIC.bmp", "BMP-Width should be 32 pixels"},
      {9, "PIC.bmp", "BMP-Height should be 1 to 62 pixels"},
      {10, "7", "Picture 7 is damaged"},
      {11, "", "PCK-File too big for TAB-File"},
      {15, "P.DAT is no palette file.", "P.DAT is no palette file."},
  };
  for (const auto& [number, text, message] : cases) EXPECT_EQ(ErrorMessage(static_cast<ErrorNumber>(number), text), message) << number;
}

TEST(ErrorMessage, KeepsLongTextsWhole) {
  // 300 characters are more than one length byte can count, so a cut at 255 would show.
  const std::string parameter(300, 'p');
  EXPECT_EQ(ErrorMessage(ErrorNumber::NotANumber, parameter), parameter + " isn`t a Number ");
  EXPECT_EQ(ErrorMessage(ErrorNumber::FileNotFound, parameter), "File " + parameter + " not found.");
}

TEST(RuntimeErrorLine, CodeInThreeDigits) {
  // 2 is padded to 002, while 100 already fills the three digits.
  EXPECT_EQ(RuntimeErrorLine({2, "open", "SPRITES.tab"}), "Runtime error 002 at open SPRITES.tab.\r\n");
  EXPECT_EQ(RuntimeErrorLine({100, "read", "A.pck"}), "Runtime error 100 at read A.pck.\r\n");
  EXPECT_EQ(InternalFailureLine("std::bad_alloc"), "Runtime error 199 at run std::bad_alloc.\r\n");
}

}  // namespace
