#include "base/Text.h"

std::string JoinText(std::string_view first, std::string_view second, std::string_view third) {
  std::string text;
  text.reserve(first.size() + second.size() + third.size());
  text.append(first).append(second).append(third);
  if (text.size() > MaxTextLength) text.resize(MaxTextLength);
  return text;
}

std::string LeftPart(std::string_view text, std::size_t count) {
  return std::string(text.substr(0, count));
}

std::string NumberText(std::int64_t value) { return std::to_string(value); }

std::string ZeroPad(std::int64_t value, std::size_t width, char fill) {
  std::string digits = NumberText(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), fill);
  return digits;
}
