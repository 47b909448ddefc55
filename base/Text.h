#pragma once
// Texts are byte strings of any length: a parameter, a built name and a
// message are used and printed whole. Characters are counted as UTF-8: a
// valid UTF-8 sequence is one character, and any other byte is one too.
#include <cstdint>
#include <string>
#include <string_view>

// The pieces one after the other.
std::string JoinText(std::string_view first, std::string_view second, std::string_view third = {});

// The first count characters of text (all of it when shorter); never cuts a
// character in two.
std::string LeftPart(std::string_view text, std::size_t count);

// The value in decimal, with a leading "-" when negative.
std::string NumberText(std::int64_t value);

// NumberText(value), filled on the left with fill up to width characters.
std::string ZeroPad(std::int64_t value, std::size_t width, char fill);
