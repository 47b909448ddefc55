#pragma once
// A sprite sheet: many pictures as the cells of one image. Cell k (from 0)
// stands at column k mod Columns and row k div Columns, 32 pixels wide and
// CellHeight rows high; a picture is drawn from its cell's top-left corner,
// and the rest of the cell is transparent (254). Engines built on the games
// cut their unit sheets into cells of 32 x 40, 8 to a row.
#include <cstdint>
#include <span>

#include "base/Canvas.h"
#include "base/Image.h"

inline constexpr std::uint32_t DefaultSheetColumns = 8;
// The most pixels a sheet holds, written or read: 16 MB of indexes.
inline constexpr std::uint64_t MostSheetPixels = std::uint64_t{1} << 24;
inline constexpr std::uint32_t MostSheetColumns = static_cast<std::uint32_t>(MostSheetPixels / PictureWidth);
// A larger PNG file of a sheet is damaged: the raw samples of the largest
// sheet, four of 16 bits a pixel, and 16 MiB more.
inline constexpr std::uint64_t MostSheetPngBytes = 8 * MostSheetPixels + (std::uint64_t{16} << 20);

struct SheetLayout {
  std::uint64_t Columns = 0;
  std::uint32_t CellHeight = 0;
  std::uint64_t Cells = 0;
  std::uint64_t Rows() const { return Columns == 0 ? 0 : (Cells + Columns - 1) / Columns; }
  std::uint64_t Width() const { return Columns * PictureWidth; }
  std::uint64_t Height() const { return Rows() * CellHeight; }
  std::uint64_t Pixels() const { return Width() * Height(); }
};

// The layout x gives cells pictures: columns cells a row, fewer when there
// are fewer cells.
SheetLayout LayoutForPictures(std::uint64_t cells, std::uint32_t columns, std::uint32_t cellHeight);

// The layout of a sheet image cut into cells cellHeight rows high: every
// cell of every row (a width that is a multiple of 32, a height that is a
// multiple of cellHeight).
SheetLayout LayoutOfSheet(const Image& sheet, std::uint32_t cellHeight);

// A sheet of layout whose cells are all transparent.
Image BlankSheet(const SheetLayout& layout);

// Draws the rows of a picture (32 indexes each, top row first, at most the
// cell height of them) into cell k; the rest of the cell stays as it is.
void PutCell(Image& sheet, const SheetLayout& layout, std::uint64_t k, std::span<const std::uint8_t> rows);

// Cell k shows the picture as x draws it: its rows, then 254 to the cell's
// bottom. A picture taller than the cell is never shown.
bool CellShows(const Image& sheet, const SheetLayout& layout, std::uint64_t k, const Canvas& picture);

// The rows of cell k down to its lowest row that draws a pixel (one that is
// not 254), 0 when none does.
std::uint32_t DrawnRows(const Image& sheet, const SheetLayout& layout, std::uint64_t k);

// The first rows rows of cell k (1 to the cell height) as a picture.
Canvas CellPicture(const Image& sheet, const SheetLayout& layout, std::uint64_t k, std::uint32_t rows);
