/*
 * Turns a set's pictures into one sheet image, and cuts such an image back into changes to the
 * set. Both directions draw each stored picture with DrawStoredPicture and place cells through a
 * SheetLayout, so what was extracted compares equal when it is read back. Extraction buffers the
 * rows of all pictures first, because without a given cell height the layout is known only after
 * the last picture. Putting back needs the cell height before it reads the sheet, and gathers its
 * changes in one list for a single WriteBack. Refusals are thrown, so a return value of 0 means
 * the command ran to its end.
 */
#include "frontend/SheetCommands.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "archive/PictureCode.h"
#include "archive/WriteBack.h"
#include "archive/WriteBackPlan.h"
#include "base/Failures.h"
#include "base/Text.h"
#include "bitmap/ExportPicture.h"
#include "bitmap/ImportPicture.h"
#include "bitmap/SpriteSheet.h"
#include "frontend/ExtractPicture.h"
#include "frontend/FileNames.h"
#include "frontend/Messages.h"
#include "frontend/SheetMessages.h"
#include "frontend/SlipLines.h"

namespace {

// A picture taller than the cells cannot be shown in one.
void CheckFitsCell(std::uint32_t number, const Canvas& picture, std::uint32_t cellHeight) {
  if (picture.Rows > cellHeight) throw TallPictureRefusal(number, picture.Rows, cellHeight);
}

// The rows of the set's tallest picture as x draws it.
std::uint32_t TallestPicture(OpenedSet& set) {
  Canvas picture;
  // Starting from 1 keeps the height above zero for an empty set, or for one whose pictures all
  // have no rows; sheet heights are measured in multiples of it.
  std::uint32_t tallest = 1;
  for (std::uint32_t number = 1; number <= set.Index.Count; ++number) {
    DrawStoredPicture(set.Pck, set.Index, number, picture);
    tallest = std::max<std::uint32_t>(tallest, picture.Rows);
  }
  return tallest;
}

}  // namespace

ImageRule SheetRule(const std::string& name, std::uint32_t cellHeight) {
  // No side has a limit of its own beyond a signed 32-bit integer; the pixel limit is what bounds
  // a sheet.
  constexpr std::uint32_t any = std::numeric_limits<std::int32_t>::max();
  // The lambda holds copies of name and cellHeight, so the rule stays usable after the caller's
  // string is gone.
  return ImageRule{PictureWidth, any, cellHeight, any, MostSheetPixels, MostSheetPngBytes,
                   [name, cellHeight](SizeFault fault) {
                     switch (fault) {
                       case SizeFault::Width: return SheetWidthRefusal(name);
                       case SizeFault::Height: return SheetHeightRefusal(name, cellHeight);
                       case SizeFault::Pixels: break;
                     }
                     // Reached for SizeFault::Pixels; standing behind the switch, it gives every
                     // path a return value.
                     return SheetPixelsRefusal(name);
                   }};
}

int ExtractSheetFile(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc&) {
  const std::string name = SheetName(settings.BaseName, PictureExtension(settings.Format), settings.PictureFolder);
  PrintProgress(console, "Writing ", name);
  const std::uint32_t count = set.Index.Count;
  // The sheet is refused as soon as its cells would be too many or too tall,
  // so that no more than a sheet's pixels are ever kept.
  const auto checkSize = [&](std::uint32_t cellHeight) {
    if (LayoutForPictures(count, settings.SheetColumns, cellHeight).Pixels() > MostSheetPixels)
      throw SheetPixelsRefusal(name);
  };
  // Without a given cell height the lowest possible one, 1, is tried, which already refuses a set
  // with too many pictures before any is drawn. The loop repeats the check whenever the tallest
  // picture grows.
  checkSize(std::max<std::uint32_t>(settings.CellHeight, 1));

  // Each picture's rows, one picture after another.
  std::vector<std::uint8_t> pixels;
  // Holds one entry more than there are pictures, so that cell k spans starts[k] to starts[k + 1]
  // without a special case for the last. Pictures of 2 and 3 rows, 32 pixels wide, give 0, 64,
  // 160.
  std::vector<std::size_t> starts = {0};
  std::uint32_t tallest = 1;
  Canvas picture;
  for (std::uint32_t number = 1; number <= count; ++number) {
    DrawStoredPicture(set.Pck, set.Index, number, picture);
    if (settings.CellHeight != 0) CheckFitsCell(number, picture, settings.CellHeight);
    if (picture.Rows > tallest) {
      tallest = picture.Rows;
      checkSize(tallest);
    }
    pixels.insert(pixels.end(), picture.Pixels.begin(), picture.Pixels.begin() + PictureWidth * picture.Rows);
    starts.push_back(pixels.size());
  }

  // Must follow the loop, since tallest is final only there.
  const SheetLayout layout =
      LayoutForPictures(count, settings.SheetColumns, settings.CellHeight != 0 ? settings.CellHeight : tallest);
  Image sheet = BlankSheet(layout);
  for (std::uint32_t k = 0; k < count; ++k)
    PutCell(sheet, layout, k, std::span(pixels).subspan(starts[k], starts[k + 1] - starts[k]));
  ExportImage(sheet, settings.Format, settings.Colours, name);
  PrintDone(console);
  return 0;
}

int ReplaceSheetFile(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc&) {
  const std::string& name = settings.BitmapName;
  PrintProgress(console, "Reading ", name);
  // Without --cell-height this draws the whole set once before the sheet is opened.
  const std::uint32_t cellHeight = settings.CellHeight != 0 ? settings.CellHeight : TallestPicture(set);
  PaletteCheck colours(settings.Colours, settings.OtherColours);
  const Image sheet = ImportImage(name, settings.Format, colours, SheetRule(name, cellHeight));
  // Has to follow ImportImage, which is handed colours to count in; before it there would be
  // nothing to judge.
  CheckColours(colours, name, settings);
  // Pictures are counted from 1, so the loop below would otherwise ask for picture 0.
  if (settings.PictureNumber == 0) throw NumberedError{ErrorNumber::NumberNotFound, NumberText(0)};

  const SheetLayout layout = LayoutOfSheet(sheet, cellHeight);
  const std::uint64_t count = set.Index.Count;
  std::vector<PictureChange> changes;
  // The cells in place of pictures: each one changed only where it does not
  // show its picture.
  std::uint64_t k = 0;
  Canvas picture;
  // k outlives the loop as the first cell without a picture to replace. With 10 pictures,
  // PictureNumber 9 and 4 cells, cells 0 and 1 meet pictures 9 and 10, and k stops at 2.
  for (; k < layout.Cells && settings.PictureNumber + k <= count; ++k) {
    const auto number = static_cast<std::uint32_t>(settings.PictureNumber + k);
    DrawStoredPicture(set.Pck, set.Index, number, picture);
    CheckFitsCell(number, picture, cellHeight);
    if (CellShows(sheet, layout, k, picture)) continue;
    // A picture of 30 rows whose cell now draws down to row 20 is encoded with 30 rows; one drawn
    // down to row 35 gets 35.
    const std::uint32_t rows = std::max<std::uint32_t>(DrawnRows(sheet, layout, k), picture.Rows);
    changes.push_back({number, EncodePicture(CellPicture(sheet, layout, k, rows))});
  }
  // Taken before the appended pictures join the same list; the closing line gets their number by
  // subtraction.
  const std::size_t replaced = changes.size();
  // The cells past the last picture, up to the last that draws a pixel.
  std::uint64_t end = layout.Cells;
  while (end > k && DrawnRows(sheet, layout, end - 1) == 0) --end;
  // A blank cell in front of a drawn one is still appended, as a picture of 0 rows, so that the
  // later cells keep their places. With 10 pictures and k at 2, cell 2 becomes picture 11 and cell
  // 3 picture 12.
  for (std::uint64_t cell = k; cell < end; ++cell)
    changes.push_back({static_cast<std::uint32_t>(count + 1 + (cell - k)),
                       EncodePicture(CellPicture(sheet, layout, cell, DrawnRows(sheet, layout, cell)))});

  // A sheet that matches the set leaves its files unwritten.
  if (!changes.empty()) WriteBack(set, PlanPictures(set, changes));
  PrintDone(console);
  PrintLine(console, SheetChangesLine(name, set.Files.Pck, replaced, changes.size() - replaced));
  NoteLackingColours(colours, name, settings, console);
  return 0;
}
