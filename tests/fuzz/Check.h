#pragma once
// The invariants the harnesses check. A broken one is named on standard
// error and aborts, which the fuzzer reports as a crash and saves the input.
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

inline void Check(bool holds, const char* what) {
  if (!holds) Broken(what);
}
