#include "platform/Break.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "base/BreakRequest.h"
#include "platform/posix/BreakWakeup.h"

namespace {
// Both ends of a pipe that gets one byte per SIGINT; -1 until installed.
int WakeupRead = -1;
volatile sig_atomic_t WakeupWrite = -1;

void OnInterrupt(int) {
  RequestBreak();
  if (WakeupWrite >= 0) {
    const char byte = 1;
    // A full pipe already wakes its reader: a byte that does not fit is not missed.
    [[maybe_unused]] const ssize_t written = ::write(WakeupWrite, &byte, 1);
  }
}
}  // namespace

void InstallSignalHandlers() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    WakeupRead = ends[0];
    WakeupWrite = ends[1];
  }
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // file operations carry on; the flag is seen at the next write
  sigaction(SIGINT, &action, nullptr);
  signal(SIGXFSZ, SIG_IGN);
}

int BreakWakeupDescriptor() { return WakeupRead; }
