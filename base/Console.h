#pragma once
// Where the program's messages go: byte for byte, each piece at once, so a
// progress text without a line end shows before its operation starts. Lines
// end with LineEnd (carriage return, line feed).
#include <string_view>

inline constexpr std::string_view LineEnd = "\r\n";

class Console {
 public:
  virtual void Write(std::string_view text) = 0;

 protected:
  ~Console() = default;
};

// Writes text as the program's messages are written: once Ctrl-C has been
// pressed it throws BreakRequested instead.
void Print(Console& console, std::string_view text);
