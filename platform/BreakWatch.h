#pragma once
// A wait that sleeps where the break flag cannot be seen (the picture
// window's) is woken by a BreakWatch: while one lives, each Ctrl-C that sets
// the flag also calls its wake function, on a thread other than the
// program's. Without the program's Ctrl-C handler (InstallSignalHandlers)
// nothing is ever called.
#include <memory>

class BreakWatch {
 public:
  using WakeFunction = void (*)(void* context);
  BreakWatch(WakeFunction wake, void* context);
  // Returns once no call of wake is running or can start.
  ~BreakWatch();
  BreakWatch(const BreakWatch&) = delete;
  BreakWatch& operator=(const BreakWatch&) = delete;

  struct Watcher;

 private:
  std::unique_ptr<Watcher> Running;
};
