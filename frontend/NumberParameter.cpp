#include "frontend/NumberParameter.h"

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of one or more digits of base, when it is at most limit.
std::optional<std::uint64_t> DigitsValue(std::string_view digits, int base, std::uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = DigitValue(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    // value is at most limit (below 2^33) here, so this cannot overflow.
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > limit) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::int64_t> ConvertNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::optional<std::uint64_t> magnitude;
  if (!text.empty() && text.front() == '$') {
    magnitude = DigitsValue(text.substr(1), 16, 0xFFFFFFFFu);
  } else {
    // The signed range reaches one further below zero than above it.
    magnitude = DigitsValue(text, 10, negative ? 2147483648u : 2147483647u);
  }
  if (!magnitude) return std::nullopt;
  return negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
}

std::uint32_t PictureNumberOf(std::int64_t value, std::uint32_t count) {
  // Past the last picture of such a set a wrapped number would name one of
  // its pictures: r would replace it where the user meant to append.
  if (count > 65535 && value >= 1) return static_cast<std::uint32_t>(value);
  return static_cast<std::uint16_t>(value);
}
