#include "archive/PictureCode.h"

#include <algorithm>

namespace {

// Draws the run of pixels that starts at piece[i] onto the canvas from
// position on, as far as the canvas reaches, and returns where it ends.
// After a pixel beyond the canvas no later one is on it, so the walk ends
// with that run.
RunEnd DrawRun(Canvas& canvas, std::uint64_t position, std::span<const std::uint8_t> piece, std::size_t i) {
  if (position >= CanvasPixels) return {NextMarker(piece, i + 1), false};
  std::uint8_t* const out = canvas.Pixels.data() + position;
  const std::size_t room = CanvasPixels - static_cast<std::size_t>(position);
  std::size_t j = i;
  for (; j < piece.size() && piece[j] < SkipMarker; ++j) {
    if (j - i == room) return {NextMarker(piece, j), false};
    out[j - i] = piece[j];
  }
  return {j, true};
}

// The run handler of DecodePicture. While eight bytes of the piece and eight
// positions of the canvas lie ahead, the code is drawn a word at a time,
// runs and the skips between them alike. Positions only grow, so everything
// from the walk's position on is still transparent: a word is stored whole,
// its bytes from the first marker on made transparent again. Whatever is
// left (a run at the end of the piece or of the canvas) is drawn a byte at a
// time; a marker is left to the walk.
RunEnd DrawRuns(Canvas& canvas, PictureExtent& extent, std::span<const std::uint8_t> piece, std::size_t i) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t Transparent = 0x0101010101010101u * TransparentIndex;
    constexpr std::uint64_t LastWordAt = CanvasPixels - 8;
    std::uint8_t* const pixels = canvas.Pixels.data();
    // Kept apart from extent while the canvas is written, which could be
    // any memory to the compiler.
    std::uint64_t position = extent.End;
    std::uint64_t pixelEnd = extent.PixelEnd;
    const std::size_t words = piece.size() >= 8 ? piece.size() - 7 : 0;
    while (i < words && position <= LastWordAt) {
      std::uint64_t word;
      std::memcpy(&word, piece.data() + i, 8);
      const std::uint64_t flags = MarkerFlags(word);
      if (flags == 0) {
        std::memcpy(pixels + position, &word, 8);
        i += 8;
        position += 8;
        pixelEnd = position;
        continue;
      }
      if (const unsigned run = static_cast<unsigned>(std::countr_zero(flags)) / 8; run > 0) {
        const std::uint64_t kept = (std::uint64_t{1} << (8 * run)) - 1;
        word = (word & kept) | (Transparent & ~kept);
        std::memcpy(pixels + position, &word, 8);
        i += run;
        position += run;
        pixelEnd = position;
      }
      if (piece[i] == EndMarker || i + 1 == piece.size()) break;
      position += piece[i + 1];
      i += 2;
    }
    extent.End = position;
    extent.PixelEnd = pixelEnd;
    if (i == piece.size() || piece[i] >= SkipMarker) return {i, true};
  }
  const RunEnd run = DrawRun(canvas, extent.End, piece, i);
  extent.End += run.End - i;
  extent.PixelEnd = extent.End;
  return run;
}

auto DrawOnto(Canvas& canvas) {
  return [&canvas](PictureExtent& extent, std::span<const std::uint8_t> piece, std::size_t i) {
    return DrawRuns(canvas, extent, piece, i);
  };
}

}  // namespace

PictureExtent DecodePicture(const StoredCode& code, Canvas& canvas) {
  canvas.Pixels.fill(TransparentIndex);
  return WalkCodeByRuns(code, DrawOnto(canvas));
}

PictureExtent DecodePicture(std::span<const std::uint8_t> code, Canvas& canvas) {
  canvas.Pixels.fill(TransparentIndex);
  return WalkCodeByRuns(code, DrawOnto(canvas));
}

PictureCode EncodePicture(const Canvas& canvas) {
  const std::size_t n = static_cast<std::size_t>(std::min<int>(canvas.Rows, MaxRows)) * PictureWidth;
  const auto& pixels = canvas.Pixels;
  PictureCode code;
  code.reserve(MaxEncodedLength);

  std::size_t leading = 0;
  while (leading < n && pixels[leading] == TransparentIndex) ++leading;
  code.push_back(static_cast<std::uint8_t>(leading / PictureWidth));
  if (leading % PictureWidth > 0) {
    code.push_back(SkipMarker);
    code.push_back(static_cast<std::uint8_t>(leading % PictureWidth));
  }

  std::size_t p = leading;
  while (p < n) {
    if (pixels[p] == TransparentIndex) {
      code.push_back(SkipMarker);
      int run = 1;
      ++p;
      while (p < n && pixels[p] == TransparentIndex && run < MaxRun) {
        ++p;
        ++run;
      }
      code.push_back(static_cast<std::uint8_t>(run));
    } else {
      code.push_back(pixels[p]);
      ++p;
    }
  }

  // The code's length is always even: one end marker, or two.
  if (code.size() % 2 == 0) code.push_back(EndMarker);
  code.push_back(EndMarker);
  return code;
}
