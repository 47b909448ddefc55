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
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/PictureIndex.h"
#include "platform/Files.h"

inline constexpr std::uint8_t EndMarker = 255;
inline constexpr std::uint8_t SkipMarker = 254;
inline constexpr std::uint8_t TransparentIndex = 254;
inline constexpr int PictureWidth = 32;
inline constexpr int MaxRows = 62;      // the most whole rows that the 2000 pixels hold
inline constexpr int MaxRun = 250;      // longest transparent run that EncodePicture writes
inline constexpr std::size_t CanvasPixels = 2000;
// The longest code any canvas gives: every other pixel transparent, plus end markers.
inline constexpr std::size_t MaxEncodedLength = 48 * MaxRows + 2;

// A decoded picture, top row first. No pixel holds 255.
struct Canvas {
  std::array<std::uint8_t, CanvasPixels> Pixels{};
  std::uint8_t Rows = 0;  // 1 to MaxRows
};

using PictureCode = std::vector<std::uint8_t>;

// The PCK file of baseName for reading picture codes one after another: it is
// opened at the first read and stays open until Close, so that the export of
// a whole set opens it once.
class PckReader {
 public:
  explicit PckReader(const std::string& baseName);

  // The bytes of picture n (1 <= n <= Count). A range that runs backwards or
  // past the end of the file is a short read.
  PictureCode Read(const PictureIndex& index, std::uint32_t n);
  // Closes the file if it was opened; a failed close is a FileError.
  void Close();

 private:
  std::string PckName;
  std::optional<FileHandle> File;
};

// The bytes of picture n read as PckReader reads them, the file opened and
// closed for this picture alone.
PictureCode ReadPictureCode(const std::string& baseName, const PictureIndex& index, std::uint32_t n);

// What a walk over a code covered.
struct PictureExtent {
  std::uint64_t End = 0;       // position after the last position a pixel or a skip covered
  std::uint64_t PixelEnd = 0;  // position after the last pixel (0 when there is none)
};

// Walks the code within its own bytes, calling onPixel(position, index) for
// every pixel, and returns how far it reached.
template <typename OnPixel>
PictureExtent WalkPicture(std::span<const std::uint8_t> code, OnPixel&& onPixel) {
  PictureExtent extent;
  if (code.empty()) return extent;
  std::uint64_t position = std::uint64_t{code[0]} * PictureWidth;
  for (std::size_t i = 1; i < code.size(); ++i) {
    const std::uint8_t byte = code[i];
    if (byte == EndMarker) break;
    if (byte == SkipMarker) {
      if (++i == code.size()) break;
      position += code[i];
    } else {
      onPixel(position, byte);
      ++position;
      extent.PixelEnd = position;
    }
  }
  extent.End = position;
  return extent;
}

// Fills all of canvas.Pixels with TransparentIndex, then draws the pixels that
// fall within it. Rows is left to the caller.
PictureExtent DecodePicture(std::span<const std::uint8_t> code, Canvas& canvas);

// The code of the first canvas.Rows rows: leading transparent rows in byte 0,
// transparent runs of at most MaxRun, one byte per pixel, and an even length
// ending in one or two EndMarkers.
PictureCode EncodePicture(const Canvas& canvas);
