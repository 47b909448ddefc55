#pragma once
// A picture's code walked the plain way, byte by byte as its rules say: what
// the tests compare the program's walks with.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "archive/PictureCode.h"

struct PlainWalk {
  std::vector<std::pair<std::uint64_t, std::uint8_t>> Drawn;  // position and index of every pixel, in order
  PictureExtent Extent;
};

PlainWalk WalkByTheRules(std::span<const std::uint8_t> code);
