#include "bitmap/ImportPicture.h"

#include <cstdlib>

#include "bitmap/BmpFile.h"
#include "bitmap/IndexMap.h"
#include "platform/Failures.h"
#include "platform/Files.h"
#include "platform/LittleEndian.h"

namespace {

// Where the parts of the file lie, worked out in 64 bits so that no field,
// however large, wraps round to a small position.
struct BmpLayout {
  int Rows = 0;
  bool TopDown = false;
  std::uint64_t PaletteAt = 0;
  std::size_t PaletteEntries = 0;
  std::uint64_t PixelsAt = 0;
};

BmpLayout LayoutOf(const BmpHeader& header) {
  BmpLayout layout;
  // A negative height is a file stored top row first.
  const auto height = static_cast<std::int32_t>(ReadDword(header, BiHeightAt));
  const std::int64_t rows = std::llabs(std::int64_t{height});
  if (rows < 1 || rows > MaxRows) throw NumberedError{9, ""};
  layout.Rows = static_cast<int>(rows);
  layout.TopDown = height < 0;

  const std::uint32_t coloursUsed = ReadDword(header, BiClrUsedAt);
  layout.PaletteEntries = coloursUsed >= 1 && coloursUsed <= 256 ? coloursUsed : 256;
  layout.PaletteAt = BiSizeAt + std::uint64_t{ReadDword(header, BiSizeAt)};
  const std::uint64_t paletteEnd = layout.PaletteAt + 4 * layout.PaletteEntries;
  // Pixels that the file says begin inside its header or palette are taken
  // from right after the palette.
  const std::uint64_t offBits = ReadDword(header, BfOffBitsAt);
  layout.PixelsAt = offBits >= paletteEnd ? offBits : paletteEnd;
  return layout;
}

}  // namespace

Canvas ImportPicture(const std::string& fileName, const GamePalette& palette) {
  if (!FileExists(fileName)) throw NumberedError{1, fileName};
  FileHandle bmp = OpenForReading(fileName);
  BmpHeader header;
  ReadBytes(bmp, header);
  CheckBmpHeader(header, fileName);
  const BmpLayout layout = LayoutOf(header);

  BmpPalette filePalette{};
  const std::span<std::uint8_t> paletteBytes(filePalette.data(), 4 * layout.PaletteEntries);
  ReadBytesAt(bmp, layout.PaletteAt, paletteBytes);

  Canvas canvas;
  canvas.Rows = static_cast<std::uint8_t>(layout.Rows);
  const std::span<std::uint8_t> pixels(canvas.Pixels.data(), std::size_t{PictureWidth} * canvas.Rows);
  ReadBytesAt(bmp, layout.PixelsAt, pixels);
  CloseFile(bmp);

  const IndexMap map = MakeIndexMap(palette, paletteBytes);
  // 255 ends a picture's code and cannot be a pixel: it becomes transparent.
  for (std::uint8_t& pixel : pixels) {
    pixel = map[pixel];
    if (pixel == EndMarker) pixel = TransparentIndex;
  }
  if (!layout.TopDown) FlipRows(canvas);
  return canvas;
}
