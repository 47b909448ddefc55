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

// How many pictures the walk of a PCK file's codes without its TAB file
// finds: a picture starts at the start and after each picture; one that
// starts with 255 is that byte alone; any other runs to its end marker (the
// byte after a 254 always a count) and one more 255 where that makes its
// length even, or to the end of the file.
std::uint64_t PlainPictureCount(std::span<const std::uint8_t> pck);
