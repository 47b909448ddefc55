#pragma once
// What size of image a reader takes, and how it refuses any other. The
// decoders of the picture files (bitmap/BmpFile.h, bitmap/PngFile.h) ask it
// where their order of checks puts the size, so that the rule of a single
// picture (32 pixels wide, 1 to 62 rows: bitmap/ImportPicture.h) stays where
// a picture is read, and a sheet's where a sheet is.
#include <cstdint>
#include <functional>
#include <optional>

#include "base/Failures.h"

enum class SizeFault : std::uint8_t { Width, Height, Pixels };

struct ImageRule {
  // A width that is a multiple of WidthStep, from WidthStep to MostWidth; a
  // height that is a multiple of HeightStep, from HeightStep to MostHeight;
  // and at most MostPixels pixels in all.
  std::uint32_t WidthStep = 1;
  std::uint32_t MostWidth = 0;
  std::uint32_t HeightStep = 1;
  std::uint32_t MostHeight = 0;
  std::uint64_t MostPixels = 0;
  // A larger PNG file is damaged: it bounds the work of reading one.
  std::uint64_t MostPngBytes = 0;
  // The error for the first part of a size that does not fit.
  std::function<NumberedError(SizeFault)> Refusal;
};

// The refusal of width, or none when it fits.
std::optional<NumberedError> WidthRefusal(const ImageRule& rule, std::int64_t width);
// For a width that fits: the refusal of height, or of the pixels the two
// make, or none when both fit.
std::optional<NumberedError> HeightRefusal(const ImageRule& rule, std::int64_t width, std::int64_t height);
