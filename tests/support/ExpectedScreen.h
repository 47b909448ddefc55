#pragma once
// What the browser must show, worked out the plain way: each picture's code
// walked byte by byte within its bytes, its pixels and its label plotted
// where they fall on the screen.
#include <cstdint>
#include <string>
#include <vector>

#include "archive/PictureCode.h"

using Video = std::vector<std::uint8_t>;

// Page page (from 0) of the pictures whose codes these are, picture 1 first:
// the background, then cell by cell each picture and its number beneath it.
Video ExpectedPage(const std::vector<PictureCode>& codes, std::size_t page);

// Where two screens differ, for a readable failure.
std::string FirstDifference(const Video& got, const Video& expected);
