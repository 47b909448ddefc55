// Linked beside the program's own main into glimmet_with_faults, a build of
// the program that only the tests run: before main starts, it arms the file
// layer's watcher from the environment.
//
//   GLIMMET_FAIL_CALL=K   the Kth watched call (counted from 1) fails
//   GLIMMET_FAIL_WITH=N   with the system error N, or, given "kill", the
//                         process is killed there (SIGKILL; on Windows
//                         TerminateProcess with KilledExitCode), as a crash
//                         or a power cut would end it; given "pause", the
//                         process stops before the call until a file named
//                         RESUME stands in its folder, so that a test can
//                         run another command beside it
//   GLIMMET_FAIL_PERSISTS=1   every call from the Kth on fails, as a disk
//                         that has gone bad fails everything after
//   GLIMMET_SPLICE_BLOCK=B   splices and the journal move B bytes per read
//                         and write, so that a small set moves in many blocks
//
// Every watched call is logged to standard error as "call K: OPERATION NAME"
// before it is made, so that a test can count the calls of a run and tell
// which one it failed.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "archive/Splice.h"
#include "base/Failures.h"
#include "platform/FileCallWatch.h"
#include "support/FaultRuns.h"

namespace {

// Ends the process at once: no destructor runs, no file is closed or flushed.
[[noreturn]] void KillThisProcess() {
#ifdef _WIN32
  ::TerminateProcess(::GetCurrentProcess(), KilledExitCode);
#else
  ::raise(SIGKILL);
#endif
  std::abort();
}

// Waits, before the call, for the test to let the run go on.
void PauseHere() {
  std::fprintf(stderr, "paused\n");
  std::fflush(stderr);
  while (!std::filesystem::exists("RESUME")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

const bool Armed = [] {
#ifdef _WIN32
  // The log's lines end as on Linux, without the C runtime's carriage returns.
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  if (const std::string block = Setting("GLIMMET_SPLICE_BLOCK"); !block.empty()) SetSpliceBlockSize(std::stoul(block));
  const std::string call = Setting("GLIMMET_FAIL_CALL");
  const unsigned long target = call.empty() ? 0 : std::stoul(call);
  const std::string with = Setting("GLIMMET_FAIL_WITH");
  const bool persists = Setting("GLIMMET_FAIL_PERSISTS") == "1";
  unsigned long calls = 0;
  WatchFileCalls([target, with, persists, calls](const char* operation, const std::string& name) mutable {
    ++calls;
    std::fprintf(stderr, "call %lu: %s %s\n", calls, operation, name.c_str());
    if (target == 0 || calls < target || (calls > target && !persists)) return;
    if (with == "kill") KillThisProcess();
    if (with == "pause") return PauseHere();
    throw FileError{std::stoi(with), operation, name};
  });
  return true;
}();

}  // namespace
