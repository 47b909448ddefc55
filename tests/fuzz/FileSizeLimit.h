#pragma once
// A file-size limit (RLIMIT_FSIZE) for one call of a case only, since the
// fuzzer writes files of its own between cases. The process ignores SIGXFSZ,
// as the program does, so a write past the limit fails with its error
// instead of ending the fuzzer.
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

class ScopedFileSizeLimit {
 public:
  // No limit unless limited.
  ScopedFileSizeLimit(bool limited, std::uint64_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &Saved);
    if (!limited) return;
    rlimit lowered = Saved;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~ScopedFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &Saved); }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit Saved{};
};
