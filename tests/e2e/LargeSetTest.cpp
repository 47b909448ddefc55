// Sets larger than any fixed table: more than 1,000 pictures in a PCK file
// of more than 65,535 bytes, listed by a TAB file of 32-bit entries; and more
// pictures than 16 bits can number.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive/PictureCode.h"
#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"
#include "support/SpriteSets.h"

namespace {

// At 66 bytes a picture the PCK file comes to 1200 × 66 = 79,200 bytes. Offsets pass 65,535 from
// picture 994 on, since 993 × 66 = 65,538, so a smaller count must stay above 993 to keep the
// tests meaningful.
constexpr int Pictures = 1200;

// Picture n is two rows of colour n mod 254: 66 bytes of code each.
std::vector<Bytes> Codes() {
  std::vector<Bytes> codes;
  // Numbers start at 1 but the vector at 0, so picture n is codes[n - 1].
  for (int n = 1; n <= Pictures; ++n) codes.push_back(SolidPicture(2, static_cast<std::uint8_t>(n % 254)));
  return codes;
}

TEST(LargeSet, ExtractAllWritesEveryPictureWithFourDigitNumbersFromThousand) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "BIGSET", Codes(), {.TabEntryBytes = 4});
  ASSERT_GT(set.Pck.size(), 65535u);

  const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "BIGSET"});
  std::string expected = BannerText;
  for (int n = 1; n <= Pictures; ++n)
    expected += "Writing BIGSE" + std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n) + ".bmp ... Done.\r\n";
  EXPECT_EQ(run.Stdout, expected);
  EXPECT_EQ(run.Status, 0);
  for (int n : {1, 999, 1000, 1200})
    EXPECT_EQ(ReadFileBytes(folder / ("BIGSE" + std::string(n < 10 ? "00" : "") + std::to_string(n) + ".bmp")),
              SolidPictureBmp(GameColours(Game::Xcom1), 2, static_cast<std::uint8_t>(n % 254)))
        << n;
}

TEST(LargeSet, ReplacingAnEarlyPictureShiftsEveryLaterThirtyTwoBitOffset) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "BIGSET", Codes(), {.TabEntryBytes = 4});
  WriteFileBytes(folder / "PIC.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 3, 7));
  const GlimmetRun replace = RunGlimmet(folder.Path(), {"r", "BIGSET", "2", "PIC.bmp"});
  ASSERT_EQ(replace.Status, 0) << replace.Stdout;

  std::vector<Bytes> codes = Codes();
  codes[1] = SolidPicture(3, 7);
  const SpriteSet expected = MakeSpriteSet(codes, 4);
  EXPECT_EQ(ReadFileBytes(folder / "BIGSET.pck"), expected.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "BIGSET.tab"), expected.Tab);

  const GlimmetRun last = RunGlimmet(folder.Path(), {"e", "BIGSET", "1200", "LAST.bmp"});
  EXPECT_EQ(last.Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "LAST.bmp"), SolidPictureBmp(GameColours(Game::Xcom1), 2, 1200 % 254));
}

// 65,535 blank pictures of one byte each and a last one of a row of 9: the
// TAB file's 2-byte entries hold every offset, up to 65,535.
std::vector<Bytes> SixteenBitCodes() {
  std::vector<Bytes> codes(65535, Bytes{255});
  codes.push_back(SolidPicture(1, 9));
  return codes;
}

// In a set of more than 65,535 pictures a Number names the picture it says,
// and one past the last stays past it: e finds no picture there, and r
// appends instead of replacing the picture the number would wrap to.
TEST(LargeSet, EveryPictureOfMoreThanSixteenBitsIsNamedByItsNumber) {
  TempFolder folder;
  std::vector<Bytes> codes = SixteenBitCodes();
  WriteSpriteSet(folder / "SET", codes);

  const GlimmetRun last = RunGlimmet(folder.Path(), {"e", "SET", "65536", "LAST.bmp"});
  EXPECT_EQ(last.Stdout, BannerText + "Writing LAST.bmp ... Done.\r\n");
  EXPECT_EQ(ReadFileBytes(folder / "LAST.bmp"), SolidPictureBmp(GameColours(Game::Xcom1), 1, 9));
  const GlimmetRun past = RunGlimmet(folder.Path(), {"e", "SET", "65537", "PAST.bmp"});
  EXPECT_EQ(past.Status, 5);
  EXPECT_TRUE(past.Stdout.ends_with("Error 5: Number 65537 not found \r\nSET.pck holds 65536 pictures.\r\n"))
      << past.Stdout;
  EXPECT_FALSE(std::filesystem::exists(folder / "PAST.bmp"));

  // An append: the new picture would start past what 2-byte entries hold,
  // so nothing changes, where a wrapped number replaced picture 1.
  const SpriteSet before = MakeSpriteSet(codes);
  WriteFileBytes(folder / "PIC.bmp", SolidPictureBmp(GameColours(Game::Xcom1), 2, 7));
  const GlimmetRun append = RunGlimmet(folder.Path(), {"r", "SET", "65537", "PIC.bmp"});
  EXPECT_EQ(append.Status, 11);
  EXPECT_TRUE(append.Stdout.ends_with("Error 11: PCK-File too big for TAB-File\r\n")) << append.Stdout;
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), before.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), before.Tab);

  const GlimmetRun replace = RunGlimmet(folder.Path(), {"r", "SET", "65536", "PIC.bmp"});
  EXPECT_EQ(replace.Stdout, BannerText + "Reading PIC.bmp ... Done.\r\n");
  codes.back() = SolidPicture(2, 7);
  const SpriteSet expected = MakeSpriteSet(codes);
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), expected.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), expected.Tab);
}

}  // namespace
