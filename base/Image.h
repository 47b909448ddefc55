#pragma once
// A picture of any size in palette indexes, as the picture files hold it: a
// single picture (32 pixels wide, 1 to 62 rows) or a sheet of many.
#include <cstddef>
#include <cstdint>
#include <vector>

struct Image {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  // Width * Height indexes by position y * Width + x, top row first.
  std::vector<std::uint8_t> Pixels;
};

inline Image BlankImage(std::uint32_t width, std::uint32_t height, std::uint8_t index) {
  return Image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height, index)};
}
