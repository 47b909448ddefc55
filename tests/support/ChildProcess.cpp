/*
 * Runs a program under fork and exec and watches it from the test. The constructor prepares the
 * output files and the argument list, forks, and the child sets up its descriptors, folder, limits
 * and environment before it becomes the program. From then on the two share no pipe: the parent
 * reads the output files by name, while the child runs or after. Wait reaps the child and keeps
 * its status, which later calls and the destructor go by, since a reaped Id no longer names the
 * child.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/TestFiles.h"

namespace {

// mkostemp writes the name it chose over the X's in name. Close-on-exec keeps these descriptors
// out of the started program.
std::string MakeTempFile(const char* pattern, int& descriptor) {
  std::string name = pattern;
  descriptor = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) throw std::runtime_error("mkstemp failed");
  return name;
}

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void StartChild(const ChildSetup& setup, const std::vector<char*>& argv, int out, int err) {
  const int input = ::open("/dev/null", O_RDONLY);
  // The copies dup2 makes do not inherit close-on-exec, so the program keeps its three standard
  // streams. As the folder changes before exec, a relative program path with a "/" is looked up
  // from setup.Folder.
  if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
      ::dup2(err, STDERR_FILENO) < 0 || ::chdir(setup.Folder.c_str()) != 0)
    ::_exit(126);
  if (setup.FileSizeLimit > 0) {
    // Soft and hard limit are the same, so an unprivileged program cannot raise its own limit
    // again.
    const rlimit limit{setup.FileSizeLimit, setup.FileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  if (setup.AddressSpaceLimit > 0) {
    const rlimit limit{setup.AddressSpaceLimit, setup.AddressSpaceLimit};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
  }
  if (setup.ProcessorSecondsLimit > 0) {
    const rlimit limit{setup.ProcessorSecondsLimit, setup.ProcessorSecondsLimit};
    if (::setrlimit(RLIMIT_CPU, &limit) != 0) ::_exit(126);
  }
  // Unset comes before Set, so a name in both ends up set. execvp then searches the PATH left by
  // these changes.
  for (const std::string& name : setup.Unset) ::unsetenv(name.c_str());
  for (const auto& [name, value] : setup.Set) ::setenv(name.c_str(), value.c_str(), 1);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// An exit with 3 gives 3, a death by SIGKILL gives -9, so the sign tells the two apart.
int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status); }

}  // namespace

ChildProcess::ChildProcess(const ChildSetup& setup) {
  int out = -1;
  int err = -1;
  OutputFile = MakeTempFile("/tmp/glimmet-stdout-XXXXXX", out);
  ErrorFile = MakeTempFile("/tmp/glimmet-stderr-XXXXXX", err);
  // The pointers lead into setup.Command, which outlives the fork; execvp wants a null pointer
  // after the last one.
  std::vector<char*> argv;
  for (const std::string& word : setup.Command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  Id = ::fork();
  if (Id < 0) throw std::runtime_error("fork failed");
  if (Id == 0) StartChild(setup, argv, out, err);
  ::close(out);
  ::close(err);
}

ChildProcess::~ChildProcess() {
  // An unset Status means the child was not reaped yet, so Id is still its own. The waitpid after
  // the kill leaves no zombie behind.
  if (!Status) {
    ::kill(Id, SIGKILL);
    ::waitpid(Id, nullptr, 0);
  }
  ::unlink(OutputFile.c_str());
  ::unlink(ErrorFile.c_str());
}

void ChildProcess::Signal(int signal) const { ::kill(Id, signal); }

// The child is checked before the clock, so a timeout of 0 still notices one that has ended.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (Status) return Status;
  const auto until = std::chrono::steady_clock::now() + timeout;
  // A descriptor for the child becomes readable when it ends, so the wait
  // sleeps exactly as long as the child runs.
  const int child = static_cast<int>(::syscall(SYS_pidfd_open, Id, 0));
  for (;;) {
    int status = 0;
    rusage usage{};
    // wait4 gives the resource usage along with the status; it returns 0 while the child runs.
    const pid_t ended = ::wait4(Id, &status, WNOHANG, &usage);
    if (ended == Id) {
      Status = StatusOf(status);
      PeakKb = usage.ru_maxrss;
      break;
    }
    if (ended < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // Without a descriptor (the kernel may lack pidfd_open) the loop looks again every
    // millisecond.
    if (child >= 0) {
      pollfd wait{child, POLLIN, 0};
      ::poll(&wait, 1, static_cast<int>(left.count()));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (child >= 0) ::close(child);
  return Status;
}

std::string ChildProcess::Output() const {
  const Bytes bytes = ReadFileBytes(OutputFile);
  return std::string(bytes.begin(), bytes.end());
}

std::string ChildProcess::Errors() const {
  const Bytes bytes = ReadFileBytes(ErrorFile);
  return std::string(bytes.begin(), bytes.end());
}

long ChildProcess::CpuTicks() const {
  std::ifstream stat("/proc/" + std::to_string(Id) + "/stat");
  // The command name may itself hold spaces and parentheses, hence the search for the last ")"; 2
  // more skips it and the space after it.
  const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command name, which is in parentheses: state is the
  // first of them, user and system time the 12th and 13th.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    if (i >= 12) ticks += std::stol(field);
  }
  return ticks;
}

// Each round reads the whole file again, so text written before the call counts too. A child that
// ends without writing text is still waited for until the time is up.
bool AwaitOutput(const ChildProcess& child, const std::string& text, bool errors) {
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30); std::chrono::steady_clock::now() < until;) {
    if ((errors ? child.Errors() : child.Output()).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Empty also when the shell could not be started; the command's exit status is not reported.
std::string CommandOutput(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

bool ProgramExists(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}
