#pragma once
// Building BMP files for tests, in the layouts that paint programs write.
#include <cstdint>
#include <span>

#include "support/TestFiles.h"

inline constexpr std::uint32_t OffBitsAtPixels = 0xFFFFFFFF;

struct BmpShape {
  std::uint32_t InfoSize = 40;
  std::uint32_t ColoursUsed = 0;
  // Bytes between the palette and the pixels (bfOffBits points past them).
  std::uint32_t Gap = 0;
  // bfOffBits as written; OffBitsAtPixels writes the start of the pixels.
  std::uint32_t OffBits = OffBitsAtPixels;
  bool TopDown = false;
};

inline void PutLittle(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 32-pixel-wide 8-bit file: palette holds 4 bytes (blue, green, red, 0)
// per entry; rowsTopFirst holds 32 bytes per row, top row first.
inline Bytes BuildBmp(std::span<const std::uint8_t> palette, const Bytes& rowsTopFirst, const BmpShape& shape = {}) {
  const auto rows = static_cast<std::int32_t>(rowsTopFirst.size() / 32);
  const std::uint32_t pixelsAt = 14 + shape.InfoSize + static_cast<std::uint32_t>(palette.size()) + shape.Gap;
  Bytes bytes(14 + shape.InfoSize, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLittle(bytes, 2, pixelsAt + static_cast<std::uint32_t>(rowsTopFirst.size()), 4);
  PutLittle(bytes, 10, shape.OffBits == OffBitsAtPixels ? pixelsAt : shape.OffBits, 4);
  PutLittle(bytes, 14, shape.InfoSize, 4);
  PutLittle(bytes, 18, 32, 4);
  PutLittle(bytes, 22, static_cast<std::uint32_t>(shape.TopDown ? -rows : rows), 4);
  PutLittle(bytes, 26, 1, 2);
  PutLittle(bytes, 28, 8, 2);
  PutLittle(bytes, 46, shape.ColoursUsed, 4);
  // The fields of a longer information header hold something that is no palette.
  for (std::size_t i = 54; i < bytes.size(); ++i) bytes[i] = 0xAB;
  bytes.insert(bytes.end(), palette.begin(), palette.end());
  bytes.insert(bytes.end(), shape.Gap, 0xCD);
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::int32_t from = shape.TopDown ? r : rows - 1 - r;
    const auto row = rowsTopFirst.begin() + 32 * from;
    bytes.insert(bytes.end(), row, row + 32);
  }
  return bytes;
}
