#pragma once
// The Number parameter of e and r: an optional "+" or "-", then decimal
// digits whose signed value lies in the signed 32-bit range, or "$" and
// hexadecimal digits (either case) whose value fits in 32 bits and is then
// negated after a "-". The picture number is that value modulo 65536, but
// in a set of more than 65,535 pictures a value from 1 up is the picture
// number as it stands: every picture of such a set can be named, and a
// number past its last picture stays past it (r appends, e finds none).
#include <cstdint>
#include <optional>
#include <string_view>

// The value of the text, or nothing when the text is no number.
std::optional<std::int64_t> ConvertNumber(std::string_view text);

// The picture number that value names in a set of count pictures.
std::uint32_t PictureNumberOf(std::int64_t value, std::uint32_t count);
