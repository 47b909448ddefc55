// The cells of a sprite sheet: where each stands, whether one shows its
// picture as x draws it, how far down it draws, and the picture it holds.
#include <gtest/gtest.h>

#include "bitmap/SpriteSheet.h"

namespace {

TEST(SpriteSheet, LayoutOfPicturesAndOfASheetRead) {
  struct Case {
    std::uint64_t Cells;
    std::uint32_t Columns;
    std::uint32_t CellHeight;
    std::uint64_t Width;
    std::uint64_t Height;
  };
  for (const Case& c : {Case{3, 8, 5, 96, 5}, Case{8, 8, 40, 256, 40}, Case{9, 8, 40, 256, 80},
                        Case{1, 1, 62, 32, 62}, Case{17, 4, 1, 128, 5}}) {
    SCOPED_TRACE(std::to_string(c.Cells) + " cells, " + std::to_string(c.Columns) + " columns");
    const SheetLayout layout = LayoutForPictures(c.Cells, c.Columns, c.CellHeight);
    EXPECT_EQ(layout.Width(), c.Width);
    EXPECT_EQ(layout.Height(), c.Height);
    EXPECT_EQ(layout.Pixels(), c.Width * c.Height);
    // Read back, a sheet holds every cell of every row, the blank ones after
    // the last picture too.
    const SheetLayout read = LayoutOfSheet(BlankSheet(layout), c.CellHeight);
    EXPECT_EQ(read.Columns, layout.Columns);
    EXPECT_EQ(read.Cells, layout.Columns * layout.Rows());
  }
}

// A picture of rows rows, each row its own colour from first on.
Canvas Stripes(int rows, std::uint8_t first) {
  Canvas picture;
  picture.Rows = static_cast<std::uint8_t>(rows);
  for (int p = 0; p < 32 * rows; ++p) picture.Pixels[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(first + p / 32);
  return picture;
}

std::span<const std::uint8_t> RowsOf(const Canvas& picture) {
  return std::span(picture.Pixels).first(static_cast<std::size_t>(32 * picture.Rows));
}

// Cell 5 of a sheet of 3 columns and cells 4 rows high stands at column 2 of
// the second row of cells; the cells beside it keep what they hold.
TEST(SpriteSheet, ACellShowsItsPictureWithTransparencyBelowAndNothingElse) {
  const SheetLayout layout = LayoutForPictures(6, 3, 4);
  Image sheet = BlankSheet(layout);
  const Canvas picture = Stripes(3, 10);
  PutCell(sheet, layout, 5, RowsOf(picture));
  EXPECT_EQ(sheet.Pixels[96 * 4 + 64], 10);
  EXPECT_EQ(sheet.Pixels[96 * 6 + 95], 12);
  EXPECT_EQ(sheet.Pixels[96 * 7 + 64], TransparentIndex);
  EXPECT_EQ(sheet.Pixels[96 * 4 + 63], TransparentIndex);
  EXPECT_TRUE(CellShows(sheet, layout, 5, picture));
  EXPECT_FALSE(CellShows(sheet, layout, 4, picture));
  EXPECT_EQ(DrawnRows(sheet, layout, 5), 3u);
  EXPECT_EQ(DrawnRows(sheet, layout, 4), 0u);

  // A pixel below the picture, one inside it, or a picture of another
  // height: the cell no longer shows it.
  for (const std::size_t at : {96 * 7 + 70, 96 * 5 + 80}) {
    Image edited = sheet;
    edited.Pixels[at] = 7;
    EXPECT_FALSE(CellShows(edited, layout, 5, picture)) << at;
  }
  EXPECT_FALSE(CellShows(sheet, layout, 5, Stripes(4, 10)));
  EXPECT_FALSE(CellShows(sheet, layout, 5, Stripes(2, 10)));
  // A blank cell shows a blank picture of any height it holds.
  Canvas blank = Stripes(4, 0);
  blank.Pixels.fill(TransparentIndex);
  EXPECT_TRUE(CellShows(sheet, layout, 4, blank));
  blank.Rows = 5;
  EXPECT_FALSE(CellShows(sheet, layout, 4, blank)) << "taller than the cell";
}

TEST(SpriteSheet, ACellsPictureHasTheRowsAskedForWithinTheCell) {
  const SheetLayout layout = LayoutForPictures(2, 2, 6);
  Image sheet = BlankSheet(layout);
  PutCell(sheet, layout, 1, RowsOf(Stripes(6, 20)));
  sheet.Pixels[64 * 5 + 40] = TransparentIndex;
  EXPECT_EQ(DrawnRows(sheet, layout, 1), 6u) << "one pixel of the row is enough";
  for (const std::uint32_t rows : {1u, 4u, 6u}) {
    const Canvas picture = CellPicture(sheet, layout, 1, rows);
    ASSERT_EQ(picture.Rows, rows);
    for (std::uint32_t y = 0; y < rows; ++y)
      for (std::uint32_t x = 0; x < 32; ++x) ASSERT_EQ(picture.Pixels[32 * y + x], sheet.Pixels[64 * y + 32 + x]);
    EXPECT_EQ(picture.Pixels[32 * rows], 0) << "nothing after the picture";
  }
  // No picture has no rows, nor more than its cell.
  EXPECT_EQ(CellPicture(sheet, layout, 0, 0).Rows, 1);
  EXPECT_EQ(CellPicture(sheet, layout, 0, 9).Rows, 6);
}

}  // namespace
