#include "platform/Break.h"

#include <signal.h>

namespace {
volatile sig_atomic_t BreakFlag = 0;

void OnInterrupt(int) { BreakFlag = 1; }
}  // namespace

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // file operations carry on; the flag is seen at the next write
  sigaction(SIGINT, &action, nullptr);
  signal(SIGXFSZ, SIG_IGN);
}

void RequestBreak() { BreakFlag = 1; }

bool BreakRequestPending() { return BreakFlag != 0; }
