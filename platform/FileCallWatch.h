#pragma once
// A seam for tests that fail the file layer on purpose: a watcher that sees,
// before it is made, every call of platform/Files.h that can fail in the
// middle of a write-back (open, create, read, write, truncate, reserve,
// flush, remove, close). It may throw the FileError that the call would
// throw, or end the process there. The program itself never sets one: only a
// test executable that links the same library does.
#include <functional>
#include <string>

// operation is the word a failure of the call reports ("write" for a
// reservation); name is the file as the program built it.
using FileCallWatcher = std::function<void(const char* operation, const std::string& name)>;

void WatchFileCalls(FileCallWatcher watcher);

// Called by the file layer at the start of each such call.
void NoteFileCall(const char* operation, const std::string& name);
