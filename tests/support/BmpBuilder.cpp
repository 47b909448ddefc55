/*
 * Builds 8-bit BMP files in memory from a palette and rows of pixel indexes. The helpers pass
 * entries and joined rows down to one builder, which lays out headers, palette, gap and pixels in
 * that order.
 */
#include "support/BmpBuilder.h"

// The width must not be 0, since the row count is the pixel count divided by it. Rows get no
// padding, so only widths divisible by 4 give the row length BMP expects.
Bytes BuildBmp(std::span<const std::uint8_t> palette, const Bytes& rowsTopFirst, const BmpShape& shape) {
  const std::uint32_t width = shape.Width;
  const auto rows = static_cast<std::int32_t>(rowsTopFirst.size() / width);
  // With a 40-byte information header, 256 four-byte entries and no gap this is 14 + 40 + 1024 =
  // 1078.
  const std::uint32_t pixelsAt = 14 + shape.InfoSize + static_cast<std::uint32_t>(palette.size()) + shape.Gap;
  Bytes bytes(14 + shape.InfoSize, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLittle(bytes, 2, pixelsAt + rowsTopFirst.size(), 4);
  // A given OffBits changes only this field; the pixels still follow the gap.
  PutLittle(bytes, 10, shape.OffBits == OffBitsAtPixels ? pixelsAt : shape.OffBits, 4);
  PutLittle(bytes, 14, shape.InfoSize, 4);
  PutLittle(bytes, 18, width, 4);
  // A negative height marks rows stored top first.
  PutLittle(bytes, 22, static_cast<std::uint32_t>(shape.TopDown ? -rows : rows), 4);
  PutLittle(bytes, 26, 1, 2);
  PutLittle(bytes, 28, 8, 2);
  PutLittle(bytes, 46, shape.ColoursUsed, 4);
  // The fields of a longer information header hold something that is no palette.
  for (std::size_t i = 54; i < bytes.size(); ++i) bytes[i] = 0xAB;
  bytes.insert(bytes.end(), palette.begin(), palette.end());
  bytes.insert(bytes.end(), shape.Gap, 0xCD);
  for (std::int32_t r = 0; r < rows; ++r) {
    // Bottom-up, three rows are taken as 2, 1, 0.
    const std::int32_t from = shape.TopDown ? r : rows - 1 - r;
    const auto row = rowsTopFirst.begin() + static_cast<std::ptrdiff_t>(width) * from;
    bytes.insert(bytes.end(), row, row + width);
  }
  return bytes;
}

Bytes PaletteEntry(const Palette& palette, std::size_t g, std::uint8_t unused) {
  return {palette[g].Blue, palette[g].Green, palette[g].Red, unused};
}

// The list's order becomes the file's: {5, 0} makes file index 0 game colour 5.
Bytes PaletteEntries(const Palette& palette, const std::vector<int>& gameIndexes) {
  Bytes bytes;
  for (const int g : gameIndexes) {
    const Bytes entry = PaletteEntry(palette, static_cast<std::size_t>(g));
    bytes.insert(bytes.end(), entry.begin(), entry.end());
  }
  return bytes;
}

std::vector<int> AllIndexes() {
  std::vector<int> indexes(256);
  for (int i = 0; i < 256; ++i) indexes[static_cast<std::size_t>(i)] = i;
  return indexes;
}

Bytes MakeBmp(const Palette& palette, const std::vector<Bytes>& rowsTopFirst) {
  Bytes pixels;
  for (const Bytes& row : rowsTopFirst) pixels.insert(pixels.end(), row.begin(), row.end());
  return BuildBmp(PaletteEntries(palette, AllIndexes()), pixels);
}

Bytes SolidPictureBmp(const Palette& palette, int rows, std::uint8_t colour) {
  return MakeBmp(palette, std::vector<Bytes>(static_cast<std::size_t>(rows), Bytes(32, colour)));
}
