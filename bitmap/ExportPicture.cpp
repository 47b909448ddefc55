#include "bitmap/ExportPicture.h"

#include <algorithm>

#include "archive/PictureCode.h"
#include "bitmap/BmpFile.h"
#include "platform/Failures.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// The rows of the picture's BMP file. A code that covers nothing still gives
// one transparent row, and a walk that runs on past the last row of the
// canvas with nothing but transparency is cut there; a pixel beyond it
// cannot be shown, so the picture is damaged.
int ExportRows(const PictureExtent& extent, std::uint32_t number) {
  constexpr std::uint64_t canvasEnd = std::uint64_t{MaxRows} * PictureWidth;
  if (extent.PixelEnd > canvasEnd) throw NumberedError{10, NumberText(number)};
  if (extent.End == 0) return 1;
  if (extent.End > canvasEnd) return MaxRows;
  return static_cast<int>((extent.End + PictureWidth - 1) / PictureWidth);
}

}  // namespace

void ExportPicture(PckReader& pck, const PictureIndex& index, const BmpPalette& colours, std::uint32_t number,
                   const std::string& fileName) {
  if (number == 0 || number > index.Count) throw NumberedError{5, NumberText(number)};
  const PictureCode code = pck.Read(index, number);
  Canvas canvas;
  canvas.Rows = static_cast<std::uint8_t>(ExportRows(DecodePicture(code, canvas), number));

  // Header, palette and the rows bottom first, for one write.
  const BmpHeader header = MakeBmpHeader(canvas.Rows);
  std::vector<std::uint8_t> file(BmpPixelsOffset + std::size_t{PictureWidth} * canvas.Rows);
  auto out = std::copy(header.begin(), header.end(), file.begin());
  out = std::copy(colours.begin(), colours.end(), out);
  for (int row = canvas.Rows - 1; row >= 0; --row) {
    const auto first = canvas.Pixels.begin() + std::ptrdiff_t{PictureWidth} * row;
    out = std::copy(first, first + PictureWidth, out);
  }
  FileHandle bmp = CreateFile(fileName);
  WriteBytes(bmp, file);
  CloseFile(bmp);
}

void ExportPicture(const std::string& baseName, const PictureIndex& index, const GamePalette& palette,
                   std::uint32_t number, const std::string& fileName) {
  PckReader pck(baseName);
  ExportPicture(pck, index, MakeBmpPalette(palette), number, fileName);
  pck.Close();
}
