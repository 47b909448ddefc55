#include "bitmap/BmpFile.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <utility>

#include "base/Failures.h"
#include "base/LittleEndian.h"
#include "bitmap/IndexMap.h"

namespace {

// Where the parts of a file lie, worked out in 64 bits so that no field,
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
  const auto height = static_cast<std::int32_t>(ReadDword(header, BiHeightAt));
  const std::int64_t rows = std::llabs(std::int64_t{height});
  if (rows < 1 || rows > MaxRows) throw NumberedError{ErrorNumber::BmpHeightNot1To62, ""};
  layout.Rows = static_cast<int>(rows);
  layout.TopDown = height < 0;

  const std::uint32_t coloursUsed = ReadDword(header, BiClrUsedAt);
  layout.PaletteEntries = coloursUsed >= 1 && coloursUsed <= 256 ? coloursUsed : 256;
  layout.PaletteAt = BiSizeAt + std::uint64_t{ReadDword(header, BiSizeAt)};
  const std::uint64_t paletteEnd = layout.PaletteAt + 4 * layout.PaletteEntries;
  const std::uint64_t offBits = ReadDword(header, BfOffBitsAt);
  layout.PixelsAt = offBits >= paletteEnd ? offBits : paletteEnd;
  return layout;
}

}  // namespace

BmpHeader MakeBmpHeader(int rows) {
  BmpHeader header{};
  header[0] = 'B';
  header[1] = 'M';
  PutDword(header, BfSizeAt, static_cast<std::uint32_t>(BmpPixelsOffset + PictureWidth * rows));
  PutDword(header, BfOffBitsAt, static_cast<std::uint32_t>(BmpPixelsOffset));
  PutDword(header, BiSizeAt, 40);
  PutDword(header, BiWidthAt, PictureWidth);
  PutDword(header, BiHeightAt, static_cast<std::uint32_t>(rows));
  PutWord(header, BiPlanesAt, 1);
  PutWord(header, BiBitCountAt, 8);
  return header;
}

BmpPalette MakeBmpPalette(const GamePalette& palette) {
  BmpPalette entries{};
  for (std::size_t i = 0; i < 256; ++i) {
    entries[4 * i + 0] = static_cast<std::uint8_t>(4 * palette[3 * i + 2]);
    entries[4 * i + 1] = static_cast<std::uint8_t>(4 * palette[3 * i + 1]);
    entries[4 * i + 2] = static_cast<std::uint8_t>(4 * palette[3 * i + 0]);
  }
  return entries;
}

void CheckBmpHeader(const BmpHeader& header, const std::string& fileName) {
  if (header[0] != 'B' || header[1] != 'M') throw NumberedError{ErrorNumber::NoBmpFile, fileName};
  if (ReadDword(header, BiCompressionAt) != 0) throw NumberedError{ErrorNumber::BmpTypeNotSupported, fileName};
  if (ReadDword(header, BiWidthAt) != static_cast<std::uint32_t>(PictureWidth))
    throw NumberedError{ErrorNumber::BmpWidthNot32, fileName};
  if (ReadWord(header, BiPlanesAt) != 1 || ReadWord(header, BiBitCountAt) != 8)
    throw NumberedError{ErrorNumber::BmpTypeNotSupported, fileName};
}

void FlipRows(Canvas& canvas) {
  const int rows = std::min<int>(canvas.Rows, MaxRows);
  for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
    for (int column = 0; column < PictureWidth; ++column)
      std::swap(canvas.Pixels[PictureWidth * top + column], canvas.Pixels[PictureWidth * bottom + column]);
}

BmpFileBytes MakeBmpFileBytes(const BmpPalette& colours) {
  BmpFileBytes file;
  const BmpHeader header = MakeBmpHeader(1);
  const auto palette = std::copy(header.begin(), header.end(), file.Bytes.begin());
  std::copy(colours.begin(), colours.end(), palette);
  return file;
}

std::span<const std::uint8_t> EncodeBmp(const Canvas& canvas, BmpFileBytes& file) {
  const int rows = std::clamp<int>(canvas.Rows, 1, MaxRows);
  const std::size_t size = BmpPixelsOffset + std::size_t{PictureWidth} * static_cast<std::size_t>(rows);
  PutDword(file.Bytes, BfSizeAt, static_cast<std::uint32_t>(size));
  PutDword(file.Bytes, BiHeightAt, static_cast<std::uint32_t>(rows));
  // The rows bottom first, as the file stores them; each a copy of a size
  // the compiler knows.
  std::uint8_t* out = file.Bytes.data() + BmpPixelsOffset;
  for (int row = rows - 1; row >= 0; --row, out += PictureWidth)
    std::memcpy(out, canvas.Pixels.data() + std::size_t{PictureWidth} * static_cast<std::size_t>(row), PictureWidth);
  return std::span<const std::uint8_t>(file.Bytes.data(), size);
}

std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas, const BmpPalette& colours) {
  BmpFileBytes file = MakeBmpFileBytes(colours);
  const std::span<const std::uint8_t> bytes = EncodeBmp(canvas, file);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

Canvas DecodeBmp(ByteSource& source, const std::string& fileName, PaletteCheck& check) {
  BmpHeader header;
  source.ReadAt(0, header);
  CheckBmpHeader(header, fileName);
  const BmpLayout layout = LayoutOf(header);

  BmpPalette filePalette{};
  const std::span<std::uint8_t> paletteBytes(filePalette.data(), 4 * layout.PaletteEntries);
  source.ReadAt(layout.PaletteAt, paletteBytes);

  Canvas canvas;
  canvas.Rows = static_cast<std::uint8_t>(layout.Rows);
  const std::span<std::uint8_t> pixels(canvas.Pixels.data(), std::size_t{PictureWidth} * canvas.Rows);
  source.ReadAt(layout.PixelsAt, pixels);

  const IndexMap map = MakeIndexMap(check.Chosen(), paletteBytes);
  IndexUses uses{};
  for (std::uint8_t& pixel : pixels) {
    ++uses[pixel];
    pixel = map[pixel];
    if (pixel == ReservedIndex) pixel = TransparentIndex;
  }
  CountIndexedPixels(check, uses, map, paletteBytes);
  if (!layout.TopDown) FlipRows(canvas);
  return canvas;
}

Canvas DecodeBmp(ByteSource& source, const std::string& fileName, const GamePalette& palette) {
  PaletteCheck check(palette, palette);
  return DecodeBmp(source, fileName, check);
}
