/*
 * Computes the screen a browser page should produce, independently of the browser's drawing code,
 * and describes the first pixel that differs. Cells are drawn in order and each label after its
 * picture, so later pixels cover earlier ones where they overlap.
 */
#include "support/ExpectedScreen.h"

#include "browser/Font8x8.h"
#include "browser/ShowPictures.h"
#include "pc/EmulatedPc.h"
#include "support/PlainWalk.h"

namespace {

void Plot(Video& video, long long x, long long y, std::uint8_t colour) {
  // Pixels off the screen are dropped, not wrapped to the next row.
  if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) video[y * ScreenWidth + x] = colour;
}

}  // namespace

Video ExpectedPage(const std::vector<PictureCode>& codes, std::size_t page) {
  Video video(VideoMemorySize, 255);
  for (std::size_t slot = 0; slot < 24; ++slot) {
    const std::size_t number = page * 24 + slot + 1;
    if (number > codes.size()) break;
    const long long x0 = static_cast<long long>(slot % 8) * 40;
    // Eight cells of 40 pixels per row, rows 66 apart: slot 10 starts at x 80, y 71.
    const long long y0 = static_cast<long long>(slot / 8) * 66 + 5;
    const PictureCode& code = codes[number - 1];
    for (const auto& [position, index] : WalkByTheRules(code).Drawn)
      Plot(video, x0 + static_cast<long long>(position % 32), y0 + static_cast<long long>(position / 32), index);
    const std::string label = std::to_string(number);
    for (std::size_t c = 0; c < label.size(); ++c) {
      for (int r = 0; r < 8; ++r) {
        for (int k = 0; k < 8; ++k) {
          // Eight bytes per character from the space on, the highest bit leftmost: the digit 1
          // (code 49) starts at byte 136.
          if ((Font8x8[(label[c] - 32) * 8 + r] >> (7 - k)) & 1)
            Plot(video, x0 + 10 + 8 * static_cast<long long>(c) + k, y0 + 50 + r, LabelIndex);
        }
      }
    }
  }
  return video;
}

// expected must be at least as long as got.
std::string FirstDifference(const Video& got, const Video& expected) {
  for (std::size_t p = 0; p < got.size(); ++p) {
    if (got[p] != expected[p]) {
      return "first difference at x " + std::to_string(p % 320) + ", y " + std::to_string(p / 320) + ": " +
             std::to_string(got[p]) + " instead of " + std::to_string(expected[p]);
    }
  }
  return "same";
}
