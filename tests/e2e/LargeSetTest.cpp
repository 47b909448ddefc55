// A set larger than any fixed table: more than 1,000 pictures in a PCK file
// of more than 65,535 bytes, listed by a TAB file of 32-bit entries.
#include <gtest/gtest.h>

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
  // Numbers are padded to three digits and then simply grow: 7 gives BIGSE007, 1000 gives
  // BIGSE1000.
  for (int n = 1; n <= Pictures; ++n)
    expected += "Writing BIGSE" + std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n) + ".bmp ... Done.\r\n";
  EXPECT_EQ(run.Stdout, expected);
  EXPECT_EQ(run.Status, 0);
  // The padding here covers only these four numbers; one from 10 to 99 would need a single zero as
  // above.
  for (int n : {1, 999, 1000, 1200})
    EXPECT_EQ(ReadFileBytes(folder / ("BIGSE" + std::string(n < 10 ? "00" : "") + std::to_string(n) + ".bmp")),
              SolidPictureBmp(Xcom1Palette, 2, static_cast<std::uint8_t>(n % 254)))
        << n;
}

TEST(LargeSet, ReplacingAnEarlyPictureShiftsEveryLaterThirtyTwoBitOffset) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "BIGSET", Codes(), {.TabEntryBytes = 4});
  WriteFileBytes(folder / "PIC.bmp", SolidPictureBmp(Xcom1Palette, 3, 7));
  const GlimmetRun replace = RunGlimmet(folder.Path(), {"r", "BIGSET", "2", "PIC.bmp"});
  ASSERT_EQ(replace.Status, 0) << replace.Stdout;

  std::vector<Bytes> codes = Codes();
  // Index 1 is picture 2. Three rows replace two, so everything behind it has to move.
  codes[1] = SolidPicture(3, 7);
  const SpriteSet expected = MakeSpriteSet(codes, 4);
  EXPECT_EQ(ReadFileBytes(folder / "BIGSET.pck"), expected.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "BIGSET.tab"), expected.Tab);

  // The last picture is found through an offset that was shifted; its colour is 1200 - 4 × 254 =
  // 184.
  const GlimmetRun last = RunGlimmet(folder.Path(), {"e", "BIGSET", "1200", "LAST.bmp"});
  EXPECT_EQ(last.Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "LAST.bmp"), SolidPictureBmp(Xcom1Palette, 2, 1200 % 254));
}

}  // namespace
