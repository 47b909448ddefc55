#pragma once
// The walk of a PCK file's codes one after the other, from its start, without
// its TAB file: where each picture starts when the codes alone say so.
//
//   - A picture starts at the start of the PCK file and right after the
//     picture before it.
//   - A picture whose first byte is an EndMarker (255) is a blank picture of
//     that one byte: 255 255 is two blank pictures.
//   - Any other picture is its code, read as one picture is read: the leading
//     row count (any byte, 254 and 255 too), then pixels and skips, a
//     SkipMarker (254) always taking the next byte as its count, up to and
//     including its EndMarker. 254 255 is one picture of 254 empty rows.
//   - When that makes its length odd and the next byte is an EndMarker, that
//     byte belongs to the picture too: an encoder pads its codes to an even
//     length with a second EndMarker.
//   - A code whose bytes end before its EndMarker is a last picture that runs
//     to the end of the file.
//
// The bytes are read in pieces, so the walk of a file of any size takes no
// more memory than one piece.
#include <cstdint>
#include <functional>

#include "base/ByteSource.h"

struct WalkedPicture {
  std::uint64_t Start = 0;
  // After its EndMarker, or the end of the file when its code has none.
  std::uint64_t CodeEnd = 0;
  // Where the next picture starts: CodeEnd, or one more with the padding byte.
  std::uint64_t End = 0;
  // Its code draws at least one pixel.
  bool Draws = false;
};

// Calls onPicture for every picture of the pckSize bytes, in order; the
// pictures cover the bytes without a gap. A read that fails throws that
// failure.
void WalkCodes(ByteSource& pck, std::uint64_t pckSize, const std::function<void(const WalkedPicture&)>& onPicture);

// The bytes from start to end, read as one picture's code is read (the first
// byte is always its row count), draw at least one pixel.
bool CodeDraws(ByteSource& pck, std::uint64_t start, std::uint64_t end);
