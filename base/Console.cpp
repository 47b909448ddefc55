/*
 * Tests for a break before each write, so a text goes out in one call or not at all; the flag
 * stays raised, and later prints throw too.
 */
#include "base/Console.h"

#include "base/BreakRequest.h"
#include "base/Failures.h"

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
