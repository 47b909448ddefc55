/*
 * Copies 32-byte row slices between single pictures and one wide image of palette indexes. Cell
 * access goes through CellRowAt, which checks no bounds: k must be below the layout's Cells, and
 * the layout must fit the sheet's width. To build a sheet, take LayoutForPictures, then
 * BlankSheet, then PutCell per picture. To read one, take LayoutOfSheet, then compare with
 * CellShows or cut out with DrawnRows and CellPicture.
 */
#include "bitmap/SpriteSheet.h"

#include <algorithm>
#include <cstring>

namespace {

// Where row y of cell k starts in the sheet's pixels.
std::size_t CellRowAt(const Image& sheet, const SheetLayout& layout, std::uint64_t k, std::uint64_t y) {
  const std::uint64_t column = k % layout.Columns;
  const std::uint64_t row = k / layout.Columns;
  // With 8 columns of 40-row cells, cell 10 is column 2, row 1, so its row 3 starts at (40 + 3) *
  // 256 + 64 = 11072.
  return static_cast<std::size_t>((row * layout.CellHeight + y) * sheet.Width + column * PictureWidth);
}

}  // namespace

SheetLayout LayoutForPictures(std::uint64_t cells, std::uint32_t columns, std::uint32_t cellHeight) {
  // No cells give 0 columns, which Rows() takes as 0 rows instead of dividing by it.
  return SheetLayout{std::min<std::uint64_t>(columns, cells), cellHeight, cells};
}

SheetLayout LayoutOfSheet(const Image& sheet, std::uint32_t cellHeight) {
  const std::uint64_t columns = sheet.Width / PictureWidth;
  return SheetLayout{columns, cellHeight, columns * (sheet.Height / cellHeight)};
}

Image BlankSheet(const SheetLayout& layout) {
  return BlankImage(static_cast<std::uint32_t>(layout.Width()), static_cast<std::uint32_t>(layout.Height()),
                    TransparentIndex);
}

void PutCell(Image& sheet, const SheetLayout& layout, std::uint64_t k, std::span<const std::uint8_t> rows) {
  // Rows past the cell height are dropped, since they would land in the cell below.
  const std::uint64_t count = std::min<std::uint64_t>(rows.size() / PictureWidth, layout.CellHeight);
  for (std::uint64_t y = 0; y < count; ++y)
    std::memcpy(sheet.Pixels.data() + CellRowAt(sheet, layout, k, y), rows.data() + y * PictureWidth, PictureWidth);
}

bool CellShows(const Image& sheet, const SheetLayout& layout, std::uint64_t k, const Canvas& picture) {
  if (picture.Rows > layout.CellHeight) return false;
  for (std::uint32_t y = 0; y < layout.CellHeight; ++y) {
    const std::uint8_t* cell = sheet.Pixels.data() + CellRowAt(sheet, layout, k, y);
    if (y < picture.Rows) {
      if (std::memcmp(cell, picture.Pixels.data() + y * PictureWidth, PictureWidth) != 0) return false;
    } else if (std::any_of(cell, cell + PictureWidth, [](std::uint8_t pixel) { return pixel != TransparentIndex; })) {
      return false;
    }
  }
  return true;
}

std::uint32_t DrawnRows(const Image& sheet, const SheetLayout& layout, std::uint64_t k) {
  // y runs one above the row tested, so the unsigned count stops at 0 and is itself the result.
  for (std::uint32_t y = layout.CellHeight; y > 0; --y) {
    const std::uint8_t* cell = sheet.Pixels.data() + CellRowAt(sheet, layout, k, y - 1);
    if (std::any_of(cell, cell + PictureWidth, [](std::uint8_t pixel) { return pixel != TransparentIndex; })) return y;
  }
  return 0;
}

Canvas CellPicture(const Image& sheet, const SheetLayout& layout, std::uint64_t k, std::uint32_t rows) {
  Canvas picture;
  // An empty cell, 0 from DrawnRows, still gives a picture of one transparent row.
  picture.Rows = static_cast<std::uint8_t>(std::clamp<std::uint32_t>(rows, 1, layout.CellHeight));
  for (std::uint32_t y = 0; y < picture.Rows; ++y)
    std::memcpy(picture.Pixels.data() + y * PictureWidth, sheet.Pixels.data() + CellRowAt(sheet, layout, k, y),
                PictureWidth);
  return picture;
}
