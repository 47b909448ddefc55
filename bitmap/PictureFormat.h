#pragma once
// The picture files that x and e write and r reads: BMP files, or PNG files
// with --png.
#include <cstdint>
#include <string_view>

enum class PictureFormat : std::uint8_t { Bmp, Png };

// ".bmp" or ".png".
constexpr std::string_view PictureExtension(PictureFormat format) {
  return format == PictureFormat::Png ? ".png" : ".bmp";
}
