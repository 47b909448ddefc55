#pragma once
// The picture code of the PCK file and the canvas that holds a decoded picture.
//
// A PCK file is the codes of pictures 1 to Count one after the other, with
// nothing between or around them. Every picture is 32 pixels wide; position
// p = row * 32 + column, row 0 at the top. One picture's code:
//
//   byte 0          leading row count R: the walk starts at position R * 32
//   then, in turn:  255 (EndMarker)            end of the picture
//                   254 (SkipMarker), count r  r transparent positions
//                   v, 0 to 253                one pixel of index v
//
// The byte after a SkipMarker is always a count, even 254 or 255. A code ends
// at its first EndMarker or where its bytes end, whichever comes first.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "base/Canvas.h"

inline constexpr std::uint8_t EndMarker = ReservedIndex;
inline constexpr std::uint8_t SkipMarker = TransparentIndex;
inline constexpr int MaxRun = 250;  // longest transparent run that EncodePicture writes
// The longest code any canvas gives: every other pixel transparent, plus end markers.
inline constexpr std::size_t MaxEncodedLength = 48 * MaxRows + 2;

using PictureCode = std::vector<std::uint8_t>;

// What a walk over a code covered.
struct PictureExtent {
  std::uint64_t End = 0;       // position after the last position a pixel or a skip covered
  std::uint64_t PixelEnd = 0;  // position after the last pixel (0 when there is none)
};

// The index of the first byte at or after from that is a SkipMarker or an
// EndMarker (254 or 255), or code.size() when there is none. Pixels make up
// most of a code, so their runs are crossed eight bytes at a time.
inline std::size_t NextMarker(std::span<const std::uint8_t> code, std::size_t from) {
  constexpr std::uint64_t Ones = 0x0101010101010101u;
  constexpr std::uint64_t Highs = 0x8080808080808080u;
  while (from + 8 <= code.size()) {
    std::uint64_t word;
    std::memcpy(&word, code.data() + from, 8);
    // A byte of 254 or 255 becomes 255 with its lowest bit set, and 0 once
    // inverted: look for a zero byte in the inverse.
    const std::uint64_t inverse = ~(word | Ones);
    if (((inverse - Ones) & ~inverse & Highs) != 0) break;
    from += 8;
  }
  while (from < code.size() && code[from] < SkipMarker) ++from;
  return from;
}

// Walks the code within its own bytes, calling onPixels(position, indexes)
// for each run of pixels (the first at position, the next at position + 1
// and so on), and returns how far it reached.
template <typename OnPixels>
PictureExtent WalkPictureRuns(std::span<const std::uint8_t> code, OnPixels&& onPixels) {
  PictureExtent extent;
  if (code.empty()) return extent;
  std::uint64_t position = std::uint64_t{code[0]} * PictureWidth;
  std::size_t i = 1;
  while (i < code.size()) {
    const std::uint8_t byte = code[i];
    if (byte == EndMarker) break;
    if (byte == SkipMarker) {
      if (i + 1 == code.size()) break;
      position += code[i + 1];
      i += 2;
      continue;
    }
    const std::size_t end = NextMarker(code, i + 1);
    onPixels(position, code.subspan(i, end - i));
    position += end - i;
    extent.PixelEnd = position;
    i = end;
  }
  extent.End = position;
  return extent;
}

// The same walk, calling onPixel(position, index) for every pixel.
template <typename OnPixel>
PictureExtent WalkPicture(std::span<const std::uint8_t> code, OnPixel&& onPixel) {
  return WalkPictureRuns(code, [&onPixel](std::uint64_t position, std::span<const std::uint8_t> run) {
    for (const std::uint8_t index : run) onPixel(position++, index);
  });
}

// Fills all of canvas.Pixels with TransparentIndex, then draws the pixels that
// fall within it. Rows is left to the caller.
PictureExtent DecodePicture(std::span<const std::uint8_t> code, Canvas& canvas);

// The code of the first canvas.Rows rows: leading transparent rows in byte 0,
// transparent runs of at most MaxRun, one byte per pixel, and an even length
// ending in one or two EndMarkers.
PictureCode EncodePicture(const Canvas& canvas);
