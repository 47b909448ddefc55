/*
 * Sends text to standard output through one Console object, created on first use. Print looks for
 * a pending break before it writes, so a run ends at its next output.
 */
#include "platform/Console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/Break.h"
#include "platform/Failures.h"

namespace {

class StandardOutput final : public Console {
 public:
  // Output that cannot be written is dropped: there is nowhere left to report it.
  void Write(std::string_view text) override {
    // A write may take only part of the text; the loop goes on with the rest and repeats an
    // interrupted call.
    while (!text.empty()) {
      const ssize_t put = ::write(STDOUT_FILENO, text.data(), text.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return;
      text.remove_prefix(static_cast<std::size_t>(put));
    }
  }
};

}  // namespace

Console& SystemConsole() {
  static StandardOutput console;
  return console;
}

void Print(Console& console, std::string_view text) {
  if (BreakRequestPending()) throw BreakRequested{};
  console.Write(text);
}

std::string WithLineEnd(std::string_view text) {
  std::string line;
  line.reserve(text.size() + LineEnd.size());
  line.append(text).append(LineEnd);
  return line;
}

void PrintLine(Console& console, std::string_view text) { Print(console, WithLineEnd(text)); }
