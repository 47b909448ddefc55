#pragma once
// The Number parameter of e and r: an optional "+" or "-", then decimal
// digits whose signed value lies in the signed 32-bit range, or "$" and
// hexadecimal digits (either case) whose value fits in 32 bits and is then
// negated after a "-". The picture number is that value modulo 65536.
#include <cstdint>
#include <optional>
#include <string_view>

// The picture number, or nothing when the text is no number.
std::optional<std::uint16_t> ConvertNumber(std::string_view text);
