// Standard output on Windows. To a file or a pipe the bytes go as they are,
// with no C runtime between, so a line end stays CR LF and the bytes are the
// Linux build's. A console window would show those bytes in its code page,
// so UTF-8 names would look wrong there: a console gets the text as UTF-16.
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/SystemConsole.h"
#include "platform/windows/WideText.h"

namespace {

// What one call hands over at most: WriteFile takes a DWORD of bytes, and
// older consoles refuse a long text in one WriteConsoleW.
constexpr std::size_t MostBytes = std::size_t{1} << 30;
constexpr std::size_t MostCharacters = 8192;

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

void WriteToConsole(HANDLE console, std::string_view text) {
  const std::wstring wide = WideFromUtf8Replacing(text);
  std::wstring_view left = wide;
  while (!left.empty()) {
    std::size_t piece = std::min(left.size(), MostCharacters);
    // A surrogate pair stays in one piece.
    if (piece < left.size() && IsHighSurrogate(left[piece - 1])) --piece;
    DWORD put = 0;
    if (!::WriteConsoleW(console, left.data(), static_cast<DWORD>(piece), &put, nullptr) || put == 0) return;
    left.remove_prefix(std::min<std::size_t>(put, left.size()));
  }
}

void WriteToFile(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    DWORD put = 0;
    const DWORD piece = static_cast<DWORD>(std::min(text.size(), MostBytes));
    if (!::WriteFile(file, text.data(), piece, &put, nullptr) || put == 0) return;
    text.remove_prefix(put);
  }
}

class StandardOutput final : public Console {
 public:
  // Output that cannot be written is dropped: there is nowhere left to report it.
  void Write(std::string_view text) override {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (::GetConsoleMode(output, &mode))
      WriteToConsole(output, text);
    else
      WriteToFile(output, text);
  }
};

}  // namespace

Console& SystemConsole() {
  static StandardOutput console;
  return console;
}
