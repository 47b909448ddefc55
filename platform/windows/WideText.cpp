/*
 * Converts text between UTF-8 and UTF-16 by calling Windows twice: a call without a buffer gives
 * the length, and a second fills a string of that size. Both widening functions share one helper
 * and differ in the flag that decides whether malformed text is refused.
 */
#include "platform/windows/WideText.h"

#include <windows.h>

#include <limits>

namespace {

// MultiByteToWideChar with these flags; nothing when it refuses the text.
std::optional<std::wstring> Widen(std::string_view text, DWORD flags) {
  // Windows fails a conversion of length 0, so empty text is answered here and stays apart from a
  // refusal.
  if (text.empty()) return std::wstring();
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  const int length = static_cast<int>(text.size());
  const int wide = ::MultiByteToWideChar(CP_UTF8, flags, text.data(), length, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring result(static_cast<std::size_t>(wide), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, flags, text.data(), length, result.data(), wide) != wide) return std::nullopt;
  return result;
}

}  // namespace

std::optional<std::wstring> WideFromUtf8(std::string_view text) { return Widen(text, MB_ERR_INVALID_CHARS); }

// Text longer than an int can count gives an empty string here.
std::wstring WideFromUtf8Replacing(std::string_view text) { return Widen(text, 0).value_or(std::wstring()); }

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string result(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), bytes, nullptr, nullptr);
  return result;
}
