/*
 * Decodes a picture's code into its drawn pixels and its extent, moving one position through drawn
 * pixels and skips alike.
 */
#include "support/PlainWalk.h"

PlainWalk WalkByTheRules(std::span<const std::uint8_t> code) {
  PlainWalk walk;
  if (code.empty()) return walk;
  // The first byte counts whole rows of 32 pixels to skip: 2 starts at position 64.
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
  // End counts skips after the last pixel too, while PixelEnd stops just past that pixel.
  walk.Extent.End = position;
  return walk;
}
