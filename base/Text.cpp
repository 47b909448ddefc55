#include "base/Text.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence that starts text, or 1 when it
// starts with anything else: an ASCII byte, a stray continuation byte, an
// overlong form, a surrogate, a value beyond U+10FFFF or a cut sequence.
std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  // The second byte's range rules out overlong forms, surrogates and values
  // beyond U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 1 || text.size() < length) return 1;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < low || second > high) return 1;
  for (std::size_t i = 2; i < length; ++i)
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 1;
  return length;
}

}  // namespace

std::string JoinText(std::string_view first, std::string_view second, std::string_view third) {
  std::string text;
  text.reserve(first.size() + second.size() + third.size());
  text.append(first).append(second).append(third);
  return text;
}

std::string LeftPart(std::string_view text, std::size_t count) {
  std::size_t bytes = 0;
  for (std::size_t characters = 0; characters < count && bytes < text.size(); ++characters)
    bytes += CharacterLength(text.substr(bytes));
  return std::string(text.substr(0, bytes));
}

std::string NumberText(std::int64_t value) { return std::to_string(value); }

std::string ZeroPad(std::int64_t value, std::size_t width, char fill) {
  std::string digits = NumberText(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), fill);
  return digits;
}
