/*
 * Keeps one process-wide watcher, empty until set; an exception it throws passes through
 * NoteFileCall to the caller.
 */
#include "platform/FileCallWatch.h"

#include <utility>

namespace {

FileCallWatcher& Watcher() {
  static FileCallWatcher watcher;
  return watcher;
}

}  // namespace

void WatchFileCalls(FileCallWatcher watcher) { Watcher() = std::move(watcher); }

void NoteFileCall(const char* operation, const std::string& name) {
  if (Watcher()) Watcher()(operation, name);
}
