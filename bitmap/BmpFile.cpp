/*
 * Builds and reads uncompressed 8-bit BMP files. On the way out, header, palette and rows are put
 * together either in a buffer that is used again for picture after picture or in a new vector of
 * the exact size. On the way in, the header is checked first, the places of palette and pixels are
 * worked out from it, and the pixels are then mapped to the chosen palette and turned top row
 * first.
 */
#include "bitmap/BmpFile.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/Failures.h"
#include "base/LittleEndian.h"
#include "bitmap/IndexMap.h"

namespace {

// Where the parts of a file lie, worked out in 64 bits so that no field,
// however large, wraps round to a small position.
struct BmpLayout {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  bool TopDown = false;
  std::uint64_t PaletteAt = 0;
  std::size_t PaletteEntries = 0;
  std::uint64_t PixelsAt = 0;
};

// Takes the width as already accepted: DecodeBmp calls CheckBmpHeader first, and only the height
// is tested here.
BmpLayout LayoutOf(const BmpHeader& header, const ImageRule& rule) {
  BmpLayout layout;
  const auto width = static_cast<std::int32_t>(ReadDword(header, BiWidthAt));
  const auto height = static_cast<std::int32_t>(ReadDword(header, BiHeightAt));
  // Widened before the sign is dropped, since a height of -2147483648 has no positive counterpart
  // in 32 bits.
  const std::int64_t rows = std::llabs(std::int64_t{height});
  if (const std::optional<NumberedError> refusal = HeightRefusal(rule, width, rows)) throw *refusal;
  layout.Width = static_cast<std::uint32_t>(width);
  layout.Height = static_cast<std::uint32_t>(rows);
  layout.TopDown = height < 0;

  const std::uint32_t coloursUsed = ReadDword(header, BiClrUsedAt);
  // A count of 16 gives 16 entries, while 0 or 300 gives 256, so the palette never outgrows the
  // 1024 bytes DecodeBmp holds for it.
  layout.PaletteEntries = coloursUsed >= 1 && coloursUsed <= 256 ? coloursUsed : 256;
  layout.PaletteAt = BiSizeAt + std::uint64_t{ReadDword(header, BiSizeAt)};
  const std::uint64_t paletteEnd = layout.PaletteAt + 4 * layout.PaletteEntries;
  const std::uint64_t offBits = ReadDword(header, BfOffBitsAt);
  // With biSize 40 and 256 entries the palette runs from 54 to 1078; a bfOffBits of 0 or 1000 then
  // gives 1078, and one of 1100 stands.
  layout.PixelsAt = offBits >= paletteEnd ? offBits : paletteEnd;
  return layout;
}

// Each row of the file takes a multiple of 4 bytes.
std::uint64_t RowStride(std::uint32_t width) { return (std::uint64_t{width} + 3) / 4 * 4; }

}  // namespace

BmpHeader MakeBmpHeader(std::uint32_t width, std::uint32_t rows) {
  // The fields not set below stay zero, among them biCompression and biClrUsed, which LayoutOf
  // reads as 256 entries.
  BmpHeader header{};
  header[0] = 'B';
  header[1] = 'M';
  PutDword(header, BfSizeAt, static_cast<std::uint32_t>(BmpPixelsOffset + RowStride(width) * rows));
  PutDword(header, BfOffBitsAt, static_cast<std::uint32_t>(BmpPixelsOffset));
  PutDword(header, BiSizeAt, 40);
  PutDword(header, BiWidthAt, width);
  PutDword(header, BiHeightAt, rows);
  PutWord(header, BiPlanesAt, 1);
  PutWord(header, BiBitCountAt, 8);
  return header;
}

BmpPalette MakeBmpPalette(const Palette& palette) {
  BmpPalette entries{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    entries[4 * i + 0] = palette[i].Blue;
    entries[4 * i + 1] = palette[i].Green;
    entries[4 * i + 2] = palette[i].Red;
  }
  return entries;
}

void CheckBmpHeader(const BmpHeader& header, const std::string& fileName, const ImageRule& rule) {
  if (header[0] != 'B' || header[1] != 'M') throw NumberedError{ErrorNumber::NoBmpFile, fileName};
  if (ReadDword(header, BiCompressionAt) != 0) throw NumberedError{ErrorNumber::BmpTypeNotSupported, fileName};
  // The width is read as signed, so 0xFFFFFFFF reaches the rule as -1 rather than as a huge width.
  if (const std::optional<NumberedError> refusal =
          WidthRefusal(rule, static_cast<std::int32_t>(ReadDword(header, BiWidthAt))))
    throw *refusal;
  if (ReadWord(header, BiPlanesAt) != 1 || ReadWord(header, BiBitCountAt) != 8)
    throw NumberedError{ErrorNumber::BmpTypeNotSupported, fileName};
}

void FlipRows(Image& image) {
  const auto width = static_cast<std::ptrdiff_t>(image.Width);
  const auto row = [&image, width](std::size_t y) {
    return image.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
  };
  // bottom is one past the last row still to swap. Of 3 rows, 0 and 2 change places and the middle
  // one stays; 0 or 1 rows need no swap.
  for (std::size_t top = 0, bottom = image.Height; top + 1 < bottom; ++top, --bottom)
    std::swap_ranges(row(top), row(top + 1), row(bottom - 1));
}

BmpFileBytes MakeBmpFileBytes(const BmpPalette& colours) {
  BmpFileBytes file;
  // The single row only fills the header's place: EncodeBmp overwrites the file size and the
  // height for each picture.
  const BmpHeader header = MakeBmpHeader(PictureWidth, 1);
  const auto palette = std::copy(header.begin(), header.end(), file.Bytes.begin());
  std::copy(colours.begin(), colours.end(), palette);
  return file;
}

std::span<const std::uint8_t> EncodeBmp(const Canvas& canvas, BmpFileBytes& file) {
  // Keeps the copy inside both arrays: 62 rows are 1984 of the canvas's 2000 pixels and fill the
  // file buffer exactly.
  const int rows = std::clamp<int>(canvas.Rows, 1, MaxRows);
  const std::size_t size = BmpPixelsOffset + std::size_t{PictureWidth} * static_cast<std::size_t>(rows);
  PutDword(file.Bytes, BfSizeAt, static_cast<std::uint32_t>(size));
  PutDword(file.Bytes, BiHeightAt, static_cast<std::uint32_t>(rows));
  // The rows bottom first, as the file stores them; each a copy of a size
  // the compiler knows.
  std::uint8_t* out = file.Bytes.data() + BmpPixelsOffset;
  for (int row = rows - 1; row >= 0; --row, out += PictureWidth)
    std::memcpy(out, canvas.Pixels.data() + std::size_t{PictureWidth} * static_cast<std::size_t>(row), PictureWidth);
  // Ends at this picture's size, because rows of a taller picture before it may still lie beyond.
  return std::span<const std::uint8_t>(file.Bytes.data(), size);
}

std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas, const BmpPalette& colours) {
  BmpFileBytes file = MakeBmpFileBytes(colours);
  const std::span<const std::uint8_t> bytes = EncodeBmp(canvas, file);
  // Copied out, since the span points into the local buffer.
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> EncodeBmp(const Image& image, const BmpPalette& colours) {
  const std::size_t stride = static_cast<std::size_t>(RowStride(image.Width));
  // Starts zeroed, so the padding needs no writing: a width of 33 has a stride of 36 and leaves 3
  // zero bytes per row.
  std::vector<std::uint8_t> file(BmpPixelsOffset + stride * image.Height);
  const BmpHeader header = MakeBmpHeader(image.Width, image.Height);
  std::copy(colours.begin(), colours.end(), std::copy(header.begin(), header.end(), file.begin()));
  std::uint8_t* out = file.data() + BmpPixelsOffset;
  for (std::size_t row = image.Height; row-- > 0; out += stride)
    std::memcpy(out, image.Pixels.data() + row * image.Width, image.Width);
  return file;
}

Image DecodeBmp(ByteSource& source, const std::string& fileName, PaletteCheck& check, const ImageRule& rule) {
  BmpHeader header;
  source.ReadAt(0, header);
  CheckBmpHeader(header, fileName, rule);
  const BmpLayout layout = LayoutOf(header, rule);

  BmpPalette filePalette{};
  const std::span<std::uint8_t> paletteBytes(filePalette.data(), 4 * layout.PaletteEntries);
  source.ReadAt(layout.PaletteAt, paletteBytes);

  Image image = BlankImage(layout.Width, layout.Height, 0);
  const std::uint64_t stride = RowStride(layout.Width);
  // Without padding the pixels come in one read; otherwise each row is read alone and its padding
  // skipped, so a file may lack the padding after its last row.
  if (stride == layout.Width) {
    source.ReadAt(layout.PixelsAt, image.Pixels);
  } else {
    for (std::size_t row = 0; row < layout.Height; ++row)
      source.ReadAt(layout.PixelsAt + stride * row, std::span(image.Pixels).subspan(row * layout.Width, layout.Width));
  }

  const IndexMap map = MakeIndexMap(check.Chosen(), paletteBytes);
  IndexUses uses{};
  for (std::uint8_t& pixel : image.Pixels) {
    // Counted under the file's own index, before the mapping overwrites it.
    ++uses[pixel];
    pixel = map[pixel];
    if (pixel == ReservedIndex) pixel = TransparentIndex;
  }
  CountIndexedPixels(check, uses, map, paletteBytes);
  if (!layout.TopDown) FlipRows(image);
  return image;
}
