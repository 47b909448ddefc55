// Whether a picture file's colours are those of the palette it is read with,
// counted as the BMP and PNG files are decoded: a picture of the other
// game's colours, stray colours that neither palette has, and the pixels
// that become transparent, which are left aside.
#include <gtest/gtest.h>
#include <png.h>

#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "bitmap/PaletteCheck.h"
#include "bitmap/PngFile.h"
#include "support/BmpBuilder.h"
#include "support/PngBytes.h"

namespace {

const std::string FileName = "PIC";

Canvas DecodeFile(const Bytes& file, PaletteCheck& check) {
  MemorySource source(file, FileName);
  const bool png = file.size() > 1 && file[1] == 'P';
  return ReadPicture(source, FileName, png ? PictureFormat::Png : PictureFormat::Bmp, check);
}

// 62 rows over every index an export writes, 0 to 254, and a row of the
// transparent one.
Canvas EveryIndex() {
  Canvas canvas;
  canvas.Rows = 62;
  for (std::size_t p = 0; p < 32 * 61; ++p) canvas.Pixels[p] = static_cast<std::uint8_t>(p % 255);
  for (std::size_t p = 32 * 61; p < 32 * 62; ++p) canvas.Pixels[p] = TransparentIndex;
  return canvas;
}

bool HasColour(const Palette& palette, const Colour& colour) {
  return std::find(palette.begin(), palette.end(), colour) != palette.end();
}

struct Exchange {
  const char* Name;
  bool Png;
  const Palette* Exported;
  const Palette* Read;
  const Palette* Other;
};

// An export read with the palette it was written with has nothing lacking;
// read with the other one, its pixels lack in the palette read with exactly
// where their colour is missing there (the transparent ones of a PNG file
// are left aside), and the other palette has them all.
TEST(PaletteCheck, AnExportReadWithEitherPalette) {
  const Exchange exchanges[] = {
      {"Bmp1As1", false, &GameColours(Game::Xcom1), &GameColours(Game::Xcom1), &GameColours(Game::Xcom2)},
      {"Bmp2As2", false, &GameColours(Game::Xcom2), &GameColours(Game::Xcom2), &GameColours(Game::Xcom1)},
      {"Bmp2As1", false, &GameColours(Game::Xcom2), &GameColours(Game::Xcom1), &GameColours(Game::Xcom2)},
      {"Bmp1As2", false, &GameColours(Game::Xcom1), &GameColours(Game::Xcom2), &GameColours(Game::Xcom1)},
      {"Png1As1", true, &GameColours(Game::Xcom1), &GameColours(Game::Xcom1), &GameColours(Game::Xcom2)},
      {"Png2As1", true, &GameColours(Game::Xcom2), &GameColours(Game::Xcom1), &GameColours(Game::Xcom2)},
      {"Png1As2", true, &GameColours(Game::Xcom1), &GameColours(Game::Xcom2), &GameColours(Game::Xcom1)},
  };
  const Canvas picture = EveryIndex();
  for (const Exchange& e : exchanges) {
    SCOPED_TRACE(e.Name);
    const Bytes file = e.Png ? EncodePng(picture, *e.Exported) : EncodeBmp(picture, MakeBmpPalette(*e.Exported));
    PaletteCheck check(*e.Read, *e.Other);
    const Canvas read = DecodeFile(file, check);

    std::uint64_t lacking = 0;
    for (std::size_t p = 0; p < 32 * 62; ++p) {
      const std::uint8_t index = picture.Pixels[p];
      if (e.Png && index == TransparentIndex) continue;
      if (!HasColour(*e.Read, (*e.Exported)[index])) {
        ++lacking;
        EXPECT_EQ(read.Pixels[p], 0) << "position " << p;
      }
    }
    EXPECT_EQ(check.Lacking(), lacking);
    EXPECT_EQ(check.DrawnForOther(), e.Exported != e.Read);
    EXPECT_EQ(lacking == 0, e.Exported == e.Read);
  }
}

// The file palette of the first game with entries 1 and 2 in colours that
// no game palette has: white at full scale, and red off the scale of 4.
Bytes StrayPalette() {
  Bytes palette = PaletteEntries(GameColours(Game::Xcom1), AllIndexes());
  const Bytes stray = {255, 255, 255, 0, 4, 4, 13, 0};
  std::copy(stray.begin(), stray.end(), palette.begin() + 4);
  return palette;
}

// One row: five pixels of entry 1, three of entry 2, the rest of 7.
Bytes StrayRow() {
  Bytes row(32, 7);
  std::fill_n(row.begin(), 5, 1);
  std::fill_n(row.begin() + 5, 3, 2);
  return row;
}

TEST(PaletteCheck, StrayColoursAreCountedAndBecomeIndexZero) {
  Bytes rgb;
  const Bytes palette = StrayPalette();
  for (const std::uint8_t f : StrayRow()) rgb.insert(rgb.end(), {palette[4 * f + 2], palette[4 * f + 1], palette[4 * f]});
  const Bytes files[] = {
      BuildBmp(palette, StrayRow()),
      PngFile({{"IHDR", IhdrData(32, 1, 8, PNG_COLOR_TYPE_RGB)}, {"IDAT", IdatData({rgb})}, {"IEND", {}}}),
  };
  for (const Bytes& file : files) {
    PaletteCheck check(GameColours(Game::Xcom1), GameColours(Game::Xcom2));
    const Canvas read = DecodeFile(file, check);
    EXPECT_EQ(check.Lacking(), 8u);
    EXPECT_FALSE(check.DrawnForOther());
    Bytes expected(32, 7);
    std::fill_n(expected.begin(), 8, 0);
    EXPECT_EQ(Bytes(read.Pixels.begin(), read.Pixels.begin() + 32), expected);
  }
}

// A blank picture of the second game as a BMP file holds its transparent
// colour, which the first game's palette lacks: it would become white. As a
// PNG file its pixels are of alpha 0, and nothing is counted.
TEST(PaletteCheck, TransparentPixelsCountOnlyWhereTheyWouldNotStayTransparent) {
  Canvas blank;
  blank.Rows = 2;
  std::fill_n(blank.Pixels.begin(), 64, TransparentIndex);

  PaletteCheck bmp(GameColours(Game::Xcom1), GameColours(Game::Xcom2));
  DecodeFile(EncodeBmp(blank, MakeBmpPalette(GameColours(Game::Xcom2))), bmp);
  EXPECT_EQ(bmp.Lacking(), 64u);
  EXPECT_TRUE(bmp.DrawnForOther());

  PaletteCheck png(GameColours(Game::Xcom1), GameColours(Game::Xcom2));
  const Canvas read = DecodeFile(EncodePng(blank, GameColours(Game::Xcom2)), png);
  EXPECT_EQ(png.Lacking(), 0u);
  EXPECT_FALSE(png.DrawnForOther());
  EXPECT_EQ(read.Pixels[63], TransparentIndex);
}

// A pixel whose index lies beyond a short file palette has no colour: no
// palette holds it, so a picture of the other game's colours with such a
// pixel is not taken for one.
TEST(PaletteCheck, APixelWithoutAColourLacksInBothPalettes) {
  const Bytes palette = PaletteEntries(GameColours(Game::Xcom2), {200, 201});
  Bytes row(32, 0);
  row[3] = 1;
  row[4] = 5;
  row[5] = 5;
  PaletteCheck check(GameColours(Game::Xcom1), GameColours(Game::Xcom2));
  DecodeFile(BuildBmp(palette, row, {.ColoursUsed = 2}), check);
  EXPECT_EQ(check.Lacking(), 32u);
  EXPECT_FALSE(check.DrawnForOther());

  row[4] = row[5] = 0;
  PaletteCheck withColours(GameColours(Game::Xcom1), GameColours(Game::Xcom2));
  DecodeFile(BuildBmp(palette, row, {.ColoursUsed = 2}), withColours);
  EXPECT_TRUE(withColours.DrawnForOther());
}

// Colours that both palettes hold (the blacks) are never lacking: a picture
// of them alone is taken with either option.
TEST(PaletteCheck, ColoursOfBothPalettesAreNeverLacking) {
  Canvas black;
  black.Rows = 1;
  std::fill_n(black.Pixels.begin(), 32, 15);
  for (const Palette* read : {&GameColours(Game::Xcom1), &GameColours(Game::Xcom2)}) {
    PaletteCheck check(*read, read == &GameColours(Game::Xcom1) ? GameColours(Game::Xcom2) : GameColours(Game::Xcom1));
    DecodeFile(EncodeBmp(black, MakeBmpPalette(GameColours(Game::Xcom2))), check);
    EXPECT_EQ(check.Lacking(), 0u);
    EXPECT_FALSE(check.DrawnForOther());
  }
}

}  // namespace
