#include "bitmap/BmpFile.h"

#include <algorithm>
#include <utility>

#include "platform/Failures.h"
#include "platform/LittleEndian.h"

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
  if (header[0] != 'B' || header[1] != 'M') throw NumberedError{6, fileName};
  if (ReadDword(header, BiCompressionAt) != 0) throw NumberedError{7, fileName};
  if (ReadDword(header, BiWidthAt) != static_cast<std::uint32_t>(PictureWidth)) throw NumberedError{8, fileName};
  if (ReadWord(header, BiPlanesAt) != 1 || ReadWord(header, BiBitCountAt) != 8) throw NumberedError{7, fileName};
}

void FlipRows(Canvas& canvas) {
  const int rows = std::min<int>(canvas.Rows, MaxRows);
  for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
    for (int column = 0; column < PictureWidth; ++column)
      std::swap(canvas.Pixels[PictureWidth * top + column], canvas.Pixels[PictureWidth * bottom + column]);
}
