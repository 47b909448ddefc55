#pragma once
// Texts are byte strings of at most MaxTextLength characters; a text built by
// concatenation that would be longer is cut.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t MaxTextLength = 255;

// Concatenates the pieces and cuts the result at MaxTextLength.
std::string JoinText(std::string_view first, std::string_view second, std::string_view third = {});

// The first count characters of text (all of it when shorter).
std::string LeftPart(std::string_view text, std::size_t count);

// The value in decimal, with a leading "-" when negative.
std::string NumberText(std::int64_t value);

// NumberText(value), filled on the left with fill up to width characters.
std::string ZeroPad(std::int64_t value, std::size_t width, char fill);
