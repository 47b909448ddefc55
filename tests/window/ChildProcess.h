#pragma once
// The built program as a child process, for tests that must act on it while
// it runs (press keys in its window, send it a signal).
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ChildSetup {
  std::vector<std::string> Arguments;  // after the program's name
  std::string Folder;                  // where it runs
  std::vector<std::string> Unset;      // environment variables taken away
  std::vector<std::pair<std::string, std::string>> Set;
};

class ChildProcess {
 public:
  // Starts program in setup.Folder, its standard output going to a file of its own.
  ChildProcess(const std::string& program, const ChildSetup& setup);
  // Kills the child if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  int Pid() const { return Id; }
  void Signal(int signal) const;
  // The exit status, or 128 + the signal that ended it; nothing if it still
  // runs after timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Everything the child wrote to standard output so far.
  std::string Output() const;
  // Processor time the child has used, in clock ticks.
  long CpuTicks() const;

 private:
  int Id = -1;
  std::optional<int> Status;
  std::string OutputFile;
};

// Runs a shell command and returns its standard output.
std::string CommandOutput(const std::string& command);
// True when the program can be found on PATH.
bool ProgramExists(const std::string& name);
