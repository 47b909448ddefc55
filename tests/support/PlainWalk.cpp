/*
 * Walks picture codes one byte at a time, either a single code for its pixels and extent, or a run
 * of codes to count them.
 */
#include "support/PlainWalk.h"

// The bytes 2, 254, 5, 7, 255 start at 64, skip to 69 and draw 7 there; PixelEnd and End are both
// 70.
PlainWalk WalkByTheRules(std::span<const std::uint8_t> code) {
  PlainWalk walk;
  if (code.empty()) return walk;
  std::uint64_t position = std::uint64_t{code[0]} * 32;
  for (std::size_t i = 1; i < code.size() && code[i] != 255; ++i) {
    if (code[i] == 254) {
      if (++i == code.size()) break;
      position += code[i];
    } else {
      walk.Drawn.emplace_back(position, code[i]);
      walk.Extent.PixelEnd = ++position;
    }
  }
  walk.Extent.End = position;
  return walk;
}

std::uint64_t PlainPictureCount(std::span<const std::uint8_t> pck) {
  std::uint64_t pictures = 0;
  for (std::size_t i = 0; i < pck.size();) {
    ++pictures;
    const std::size_t start = i;
    if (pck[i++] == 255) continue;
    // After the row count: pixels, and skips with their counts, up to the end marker.
    while (i < pck.size() && pck[i] != 255) i += pck[i] == 254 ? 2 : 1;
    if (i >= pck.size()) break;
    ++i;
    // 1, 7, 255 is three bytes long, so a 255 after it belongs to it.
    if ((i - start) % 2 == 1 && i < pck.size() && pck[i] == 255) ++i;
  }
  return pictures;
}
