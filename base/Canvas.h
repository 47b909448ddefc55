#pragma once
// A decoded picture: what the picture code decodes to, what a BMP file is
// made from and read into.
#include <array>
#include <cstdint>

inline constexpr int PictureWidth = 32;
inline constexpr int MaxRows = 62;  // the most whole rows that the 2000 pixels hold
inline constexpr std::size_t CanvasPixels = 2000;
inline constexpr std::uint8_t TransparentIndex = 254;
// Ends a picture's code, so no pixel of a canvas holds it.
inline constexpr std::uint8_t ReservedIndex = 255;

// Palette indexes by position p = row * 32 + column, top row first; the
// picture is the first Rows * 32 of them.
struct Canvas {
  std::array<std::uint8_t, CanvasPixels> Pixels{};
  std::uint8_t Rows = 0;  // 1 to MaxRows
};
