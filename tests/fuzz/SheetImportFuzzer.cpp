// The import of any file as a sprite sheet, BMP or PNG, cut into cells of
// any height: a refusal of the picture files' kinds (6, 7, or the sheet's 8
// and 9 naming the file) or a short read; or a sheet whose size fits the
// cells, without the reserved index, in which every cell shows the picture
// it holds down to its lowest drawn row, that picture codes and decodes to
// itself, and the sheet exported again reads back as itself. A flag of the
// input has the CRC of every whole chunk of a PNG made right first.
#include <algorithm>
#include <cstdint>

#include "archive/PictureCode.h"
#include "base/Failures.h"
#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/PngFile.h"
#include "bitmap/SpriteSheet.h"
#include "frontend/SheetCommands.h"
#include "fuzz/Check.h"
#include "fuzz/FuzzInput.h"
#include "support/PngBytes.h"

namespace {

// At most this many cells of a sheet are taken apart: a sheet of many cells
// shows nothing that its first ones do not.
constexpr std::uint64_t MostCellsLooked = 256;
constexpr std::size_t MostPixelsExported = std::size_t{1} << 20;


Image Decode(const Bytes& file, bool png, PaletteCheck& check, const ImageRule& rule) {
  MemorySource source(file, "S");
  return png ? DecodePng(source, "S", check, rule) : DecodeBmp(source, "S", check, rule);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  const std::uint8_t flags = input.Byte();
  const Palette& palette = GameColours((flags & 1) != 0 ? Game::Xcom2 : Game::Xcom1);
  const Palette& other = GameColours((flags & 1) != 0 ? Game::Xcom1 : Game::Xcom2);
  const bool png = (flags & 2) != 0;
  const std::uint32_t cellHeight = 1 + input.Byte() % MaxRows;
  Bytes file = input.Rest();
  if (png && (flags & 4) != 0) MakeChunkCrcsRight(file);

  const ImageRule rule = SheetRule("S", cellHeight);
  PaletteCheck colours(palette, other);
  Image sheet;
  try {
    sheet = Decode(file, png, colours, rule);
  } catch (const NumberedError& error) {
    const bool bySize = error.Number == ErrorNumber::BmpWidthNot32 || error.Number == ErrorNumber::BmpHeightNot1To62;
    Check(bySize || error.Number == ErrorNumber::NoBmpFile || (!png && error.Number == ErrorNumber::BmpTypeNotSupported),
          "a sheet is refused with error 6, 7, 8 or 9");
    Check(!bySize || (error.File == RefusedFile::Sheet && error.Text.find(" S ") != std::string::npos),
          "a sheet's size is refused in words that name it");
    return 0;
  } catch (const FileError& error) {
    Check(!png && error.Code == ShortReadCode && error.Name == "S", "only a BMP file that ends early is a short read");
    return 0;
  }
  Check(sheet.Width >= 32 && sheet.Width % 32 == 0, "a sheet is a multiple of 32 pixels wide");
  Check(sheet.Height >= cellHeight && sheet.Height % cellHeight == 0, "a sheet is a multiple of its cells high");
  Check(std::uint64_t{sheet.Width} * sheet.Height <= MostSheetPixels, "a sheet holds at most the most pixels");
  Check(sheet.Pixels.size() == std::size_t{sheet.Width} * sheet.Height, "a sheet has a pixel at each place");
  Check(std::find(sheet.Pixels.begin(), sheet.Pixels.end(), ReservedIndex) == sheet.Pixels.end(), "no pixel holds 255");

  const SheetLayout layout = LayoutOfSheet(sheet, cellHeight);
  Check(layout.Cells == sheet.Width / 32 * (sheet.Height / cellHeight), "every cell of every row is a cell");
  for (std::uint64_t k = 0; k < std::min(layout.Cells, MostCellsLooked); ++k) {
    const std::uint32_t drawn = DrawnRows(sheet, layout, k);
    const Canvas picture = CellPicture(sheet, layout, k, std::max<std::uint32_t>(drawn, 1));
    Check(CellShows(sheet, layout, k, picture), "a cell shows its picture down to its lowest drawn row");
    Check(drawn == 0 || std::any_of(picture.Pixels.begin() + 32 * (drawn - 1), picture.Pixels.begin() + 32 * drawn,
                                    [](std::uint8_t pixel) { return pixel != TransparentIndex; }),
          "the lowest drawn row draws");
    Canvas decoded;
    DecodePicture(EncodePicture(picture), decoded);
    Check(std::equal(picture.Pixels.begin(), picture.Pixels.begin() + 32 * picture.Rows, decoded.Pixels.begin()),
          "a cell's picture codes and decodes to itself");
  }

  // Exporting a large sheet again takes long and shows nothing a small one
  // does not.
  if (sheet.Pixels.size() > MostPixelsExported) return 0;
  const Bytes exported = png ? EncodePng(sheet, palette) : EncodeBmp(sheet, MakeBmpPalette(palette));
  PaletteCheck own(palette, other);
  const Image back = Decode(exported, png, own, rule);
  Check(back.Width == sheet.Width && back.Height == sheet.Height && back.Pixels == sheet.Pixels,
        "a sheet exported again reads back as itself");
  Check(own.Lacking() == 0, "an exported sheet has the colours of its palette");
  return 0;
}
