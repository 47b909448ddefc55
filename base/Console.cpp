#include "base/Console.h"

#include "base/BreakRequest.h"
#include "base/Failures.h"

void Print(Console& console, std::string_view text) {
  if (BreakRequestPending()) throw BreakRequested{};
  console.Write(text);
}
