#pragma once
// A program run as a child process: standard input reads nothing, standard
// output and standard error each go to a file of their own, so a child that
// leaves helpers of its own behind never holds the test up.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ChildSetup {
  // The program (looked up on PATH when it holds no "/") and its arguments.
  std::vector<std::string> Command;
  // Where it runs.
  std::string Folder;
  // Changes to the environment it inherits.
  std::vector<std::string> Unset = {};
  std::vector<std::pair<std::string, std::string>> Set = {};
  // The largest file it may write, in bytes (RLIMIT_FSIZE); 0 for no limit.
  std::uint64_t FileSizeLimit = 0;
  // The most address space it may take, in bytes (RLIMIT_AS); 0 for no limit.
  std::uint64_t AddressSpaceLimit = 0;
  // The most processor time it may take, in seconds (RLIMIT_CPU): past it
  // the child is killed by SIGXCPU. 0 for no limit.
  std::uint64_t ProcessorSecondsLimit = 0;
};

class ChildProcess {
 public:
  explicit ChildProcess(const ChildSetup& setup);
  // Kills the child if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  int Pid() const { return Id; }
  void Signal(int signal) const;
  // The exit status, or minus the signal that ended the child; nothing if it
  // still runs after timeout. 126: the folder could not be entered or the
  // limit set; 127: the program could not be started.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Everything the child wrote so far to standard output and standard error.
  std::string Output() const;
  std::string Errors() const;
  // Processor time the child has used, in clock ticks.
  long CpuTicks() const;
  // The most resident memory the child held, in kilobytes, once it has ended.
  long PeakResidentKb() const { return PeakKb; }

 private:
  int Id = -1;
  std::optional<int> Status;
  long PeakKb = 0;
  std::string OutputFile;
  std::string ErrorFile;
};

// Waits until what the child wrote to standard output (with errors: to
// standard error) holds text; false when it has not after 30 s.
bool AwaitOutput(const ChildProcess& child, const std::string& text, bool errors = false);

// Runs a shell command and returns its standard output.
std::string CommandOutput(const std::string& command);
// True when the program can be found on PATH.
bool ProgramExists(const std::string& name);
