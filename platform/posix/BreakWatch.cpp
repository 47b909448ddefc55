// A signal handler may not call into the window library, so the handler
// writes a byte to the break pipe (BreakWakeup.h), and a thread that waits
// on it makes the wake call.
#include "platform/BreakWatch.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/posix/BreakWakeup.h"

struct BreakWatch::Watcher {
  Watcher(WakeFunction wake, void* context) : Wake(wake), Context(context) {}

  WakeFunction Wake;
  void* Context;
  int StopPipe[2] = {-1, -1};
  std::thread Thread;

  void Watch() {
    pollfd waits[2] = {{BreakWakeupDescriptor(), POLLIN, 0}, {StopPipe[0], POLLIN, 0}};
    for (;;) {
      if (::poll(waits, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (waits[1].revents != 0) return;
      if (waits[0].revents != 0) {
        char bytes[16];
        while (::read(waits[0].fd, bytes, sizeof bytes) > 0) {
        }
        Wake(Context);
      }
    }
  }
};

BreakWatch::BreakWatch(WakeFunction wake, void* context) {
  if (BreakWakeupDescriptor() < 0) return;
  auto watcher = std::make_unique<Watcher>(wake, context);
  if (::pipe(watcher->StopPipe) != 0) return;
  try {
    watcher->Thread = std::thread([w = watcher.get()] { w->Watch(); });
  } catch (const std::system_error&) {
    // Without a thread a Ctrl-C is seen at the next key instead.
    ::close(watcher->StopPipe[0]);
    ::close(watcher->StopPipe[1]);
    return;
  }
  Running = std::move(watcher);
}

BreakWatch::~BreakWatch() {
  if (Running == nullptr) return;
  const char stop = 0;
  [[maybe_unused]] const ssize_t written = ::write(Running->StopPipe[1], &stop, 1);
  Running->Thread.join();
  ::close(Running->StopPipe[0]);
  ::close(Running->StopPipe[1]);
}
