/*
 * Judges an image's size against a rule, width before height and height before the pixel total,
 * and hands back the rule's own error for the first misfit.
 */
#include "bitmap/ImageRule.h"

namespace {

bool Fits(std::int64_t size, std::uint32_t step, std::uint32_t most) {
  return size >= step && size <= most && size % step == 0;
}

}  // namespace

std::optional<NumberedError> WidthRefusal(const ImageRule& rule, std::int64_t width) {
  if (Fits(width, rule.WidthStep, rule.MostWidth)) return std::nullopt;
  return rule.Refusal(SizeFault::Width);
}

std::optional<NumberedError> HeightRefusal(const ImageRule& rule, std::int64_t width, std::int64_t height) {
  if (!Fits(height, rule.HeightStep, rule.MostHeight)) return rule.Refusal(SizeFault::Height);
  // Both sides are positive and below 2^32 here, so the 64-bit product cannot wrap.
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > rule.MostPixels)
    return rule.Refusal(SizeFault::Pixels);
  return std::nullopt;
}
