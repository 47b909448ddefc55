#include "archive/PictureCode.h"

#include <algorithm>

namespace {

// Draws each run's pixels that fall on the canvas. Positions only grow: after
// a pixel beyond the canvas no later one is on it, so the walk ends there.
auto DrawOnto(Canvas& canvas) {
  return [&canvas](std::uint64_t position, std::span<const std::uint8_t> run) {
    if (position >= CanvasPixels) return false;
    const std::size_t fits = std::min<std::uint64_t>(run.size(), CanvasPixels - position);
    std::copy_n(run.begin(), fits, canvas.Pixels.begin() + static_cast<std::ptrdiff_t>(position));
    return fits == run.size();
  };
}

}  // namespace

PictureExtent DecodePicture(const StoredCode& code, Canvas& canvas) {
  canvas.Pixels.fill(TransparentIndex);
  return WalkPictureRuns(code, DrawOnto(canvas));
}

PictureExtent DecodePicture(std::span<const std::uint8_t> code, Canvas& canvas) {
  canvas.Pixels.fill(TransparentIndex);
  return WalkPictureRuns(code, DrawOnto(canvas));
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
