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
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "base/ByteSource.h"
#include "base/Canvas.h"

inline constexpr std::uint8_t EndMarker = ReservedIndex;
inline constexpr std::uint8_t SkipMarker = TransparentIndex;
inline constexpr int MaxRun = 250;  // longest transparent run that EncodePicture writes
// The longest code any canvas gives: every other pixel transparent, plus end markers.
inline constexpr std::size_t MaxEncodedLength = 48 * MaxRows + 2;
// A stored code is read in pieces of at most this many bytes, as its walk
// needs them, so a picture of any length takes no more memory than this.
inline constexpr std::size_t WalkPieceSize = 4096;

using PictureCode = std::vector<std::uint8_t>;

// The code of one picture where it stands: Length bytes from Start on.
struct StoredCode {
  ByteSource& Source;
  std::uint64_t Start = 0;
  std::uint64_t Length = 0;
};

// What a walk over a code covered.
struct PictureExtent {
  std::uint64_t End = 0;       // position after the last position a pixel or a skip covered
  std::uint64_t PixelEnd = 0;  // position after the last pixel (0 when there is none)
};

// Flags the bytes of a word (eight bytes of a code, the first in the lowest
// byte) that are a SkipMarker or an EndMarker (254 or 255): such a byte
// becomes 255 with its lowest bit set, and 0 once inverted, so a zero byte
// is looked for in the inverse. The lowest byte flagged is the first marker
// (a flag above it may be false, never one below).
constexpr std::uint64_t MarkerFlags(std::uint64_t word) {
  constexpr std::uint64_t Ones = 0x0101010101010101u;
  constexpr std::uint64_t Highs = 0x8080808080808080u;
  const std::uint64_t inverse = ~(word | Ones);
  return (inverse - Ones) & ~inverse & Highs;
}

// The index of the first byte at or after from that is a SkipMarker or an
// EndMarker (254 or 255), or code.size() when there is none. Pixels make up
// most of a code, so their runs are crossed eight bytes at a time.
inline std::size_t NextMarker(std::span<const std::uint8_t> code, std::size_t from) {
  if constexpr (std::endian::native == std::endian::little) {
    while (from + 8 <= code.size()) {
      std::uint64_t word;
      std::memcpy(&word, code.data() + from, 8);
      if (const std::uint64_t flags = MarkerFlags(word); flags != 0)
        return from + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
      from += 8;
    }
  }
  while (from < code.size() && code[from] < SkipMarker) ++from;
  return from;
}

// A walk handed its code piece by piece, in order: what it expects next and
// how far it has come.
struct PictureWalk {
  enum class Expect : std::uint8_t { RowCount, Code, SkipCount, Nothing };
  Expect Next = Expect::RowCount;
  PictureExtent Extent;
};

// Where the walk goes on after a run handler (the index of the byte after
// the last pixel it drew, a marker or the piece's end) and whether it goes on.
struct RunEnd {
  std::size_t End = 0;
  bool More = true;
};

// Walks the next piece of the code, calling onRun(extent, piece, i) for each
// run of pixels in it, which starts at piece[i] and lands at extent.End:
// onRun moves extent past that run (and may walk on past later skips and
// runs of the piece, by the same rules) and returns where the walk goes on
// and whether any later pixel matters. Returns false once the walk has ended
// (at an EndMarker or so asked): no later byte is looked at.
template <typename OnRun>
bool WalkPieceByRuns(PictureWalk& walk, std::span<const std::uint8_t> piece, OnRun&& onRun) {
  using Expect = PictureWalk::Expect;
  PictureExtent& extent = walk.Extent;
  std::size_t i = 0;
  // The last piece may have ended before the row count or a skip's count.
  if (i < piece.size() && walk.Next == Expect::RowCount) {
    extent.End = std::uint64_t{piece[i++]} * PictureWidth;
    walk.Next = Expect::Code;
  }
  if (i < piece.size() && walk.Next == Expect::SkipCount) {
    extent.End += piece[i++];
    walk.Next = Expect::Code;
  }
  if (walk.Next != Expect::Code) return walk.Next != Expect::Nothing;
  while (i < piece.size()) {
    const std::uint8_t byte = piece[i];
    if (byte < SkipMarker) {
      const RunEnd run = onRun(extent, piece, i);
      if (!run.More) {
        walk.Next = Expect::Nothing;
        return false;
      }
      i = run.End;
    } else if (byte == SkipMarker) {
      if (i + 1 == piece.size()) {
        walk.Next = Expect::SkipCount;
        return true;
      }
      extent.End += piece[i + 1];
      i += 2;
    } else {
      walk.Next = Expect::Nothing;
      return false;
    }
  }
  return true;
}

// The run handler of WalkPieceByRuns that calls onPixels(position,
// indexes) for each run of pixels (the first at position, the next at
// position + 1 and so on); onPixels returns false when no later pixel
// matters, which ends the walk after that run.
template <typename OnPixels>
auto PixelRuns(OnPixels& onPixels) {
  return [&onPixels](PictureExtent& extent, std::span<const std::uint8_t> piece, std::size_t i) {
    const std::size_t end = NextMarker(piece, i + 1);
    const bool more = onPixels(extent.End, piece.subspan(i, end - i));
    extent.End += end - i;
    extent.PixelEnd = extent.End;
    return RunEnd{end, more};
  };
}

// WalkPieceByRuns with onPixels handed each run of pixels (PixelRuns).
template <typename OnPixels>
bool WalkPiece(PictureWalk& walk, std::span<const std::uint8_t> piece, OnPixels&& onPixels) {
  return WalkPieceByRuns(walk, piece, PixelRuns(onPixels));
}

// Walks a code in memory with onRun (as WalkPieceByRuns), and returns how
// far it reached.
template <typename OnRun>
PictureExtent WalkCodeByRuns(std::span<const std::uint8_t> code, OnRun&& onRun) {
  PictureWalk walk;
  WalkPieceByRuns(walk, code, onRun);
  return walk.Extent;
}

// Walks a stored code with onRun, reading it piece by piece as the walk goes
// on, and returns how far it reached. A read that fails throws that failure.
template <typename OnRun>
PictureExtent WalkCodeByRuns(const StoredCode& code, OnRun&& onRun) {
  PictureWalk walk;
  std::array<std::uint8_t, WalkPieceSize> buffer;
  for (std::uint64_t done = 0; done < code.Length;) {
    const std::span<std::uint8_t> piece(buffer.data(), std::min<std::uint64_t>(WalkPieceSize, code.Length - done));
    code.Source.ReadAt(code.Start + done, piece);
    done += piece.size();
    if (!WalkPieceByRuns(walk, piece, onRun)) break;
  }
  return walk.Extent;
}

// Walks a code in memory, or a stored one, handing onPixels each run of
// pixels (PixelRuns), and returns how far it reached.
template <typename OnPixels>
PictureExtent WalkPictureRuns(std::span<const std::uint8_t> code, OnPixels&& onPixels) {
  return WalkCodeByRuns(code, PixelRuns(onPixels));
}
template <typename OnPixels>
PictureExtent WalkPictureRuns(const StoredCode& code, OnPixels&& onPixels) {
  return WalkCodeByRuns(code, PixelRuns(onPixels));
}

// The walk of a code in memory, calling onPixel(position, index) for every pixel.
template <typename OnPixel>
PictureExtent WalkPicture(std::span<const std::uint8_t> code, OnPixel&& onPixel) {
  return WalkPictureRuns(code, [&onPixel](std::uint64_t position, std::span<const std::uint8_t> run) {
    for (const std::uint8_t index : run) onPixel(position++, index);
    return true;
  });
}

// Fills all of canvas.Pixels with TransparentIndex, then draws the pixels that
// fall within it; the walk ends after the run that holds the first pixel
// beyond them. Rows is left to the caller.
PictureExtent DecodePicture(const StoredCode& code, Canvas& canvas);
PictureExtent DecodePicture(std::span<const std::uint8_t> code, Canvas& canvas);

// The code of the first canvas.Rows rows: leading transparent rows in byte 0,
// transparent runs of at most MaxRun, one byte per pixel, and an even length
// ending in one or two EndMarkers.
PictureCode EncodePicture(const Canvas& canvas);
