#pragma once
// Names and console text are UTF-8 inside the program and UTF-16 at the
// Windows call.
#include <optional>
#include <string>
#include <string_view>

// Nothing when text is not valid UTF-8.
std::optional<std::wstring> WideFromUtf8(std::string_view text);
// Each byte that is not part of a valid UTF-8 sequence becomes U+FFFD.
std::wstring WideFromUtf8Replacing(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
