// Ctrl-C and Ctrl-Break on Windows. The console calls the handler on a
// thread of its own, which may call into the window library, so the handler
// raises the break flag and wakes a BreakWatch itself.
#include <windows.h>

#include <mutex>

#include "base/BreakRequest.h"
#include "platform/Break.h"
#include "platform/BreakWatch.h"

struct BreakWatch::Watcher {
  WakeFunction Wake;
  void* Context;
};

namespace {

std::mutex WatchLock;
const BreakWatch::Watcher* Watching = nullptr;  // guarded by WatchLock

BOOL WINAPI OnConsoleControl(DWORD event) {
  // Closing the console, logging off and shutting down keep Windows' own handling.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  RequestBreak();
  const std::lock_guard lock(WatchLock);
  if (Watching != nullptr) Watching->Wake(Watching->Context);
  return TRUE;
}

}  // namespace

void InstallSignalHandlers() { ::SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

BreakWatch::BreakWatch(WakeFunction wake, void* context) : Running(std::make_unique<Watcher>(Watcher{wake, context})) {
  const std::lock_guard lock(WatchLock);
  Watching = Running.get();
}

BreakWatch::~BreakWatch() {
  const std::lock_guard lock(WatchLock);
  if (Watching == Running.get()) Watching = nullptr;
}
