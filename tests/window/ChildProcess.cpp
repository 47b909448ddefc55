/*
 * Runs a program as a forked child whose standard output goes to a temporary file, which can be
 * read while the child runs and after it ends. Wait reaps the child and stores its result in
 * Status; later calls return that value, and the destructor kills only while it is empty. CpuTicks
 * reads the child's /proc entry, so it has to be called before Wait has reaped the child. The free
 * functions at the end run shell commands.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/TestFiles.h"

ChildProcess::ChildProcess(const std::string& program, const ChildSetup& setup) {
  std::string pattern = "/tmp/glimmet-stdout-XXXXXX";
  // mkostemp writes the chosen name into pattern. O_CLOEXEC keeps this descriptor out of the new
  // program; the copy that dup2 makes stays open.
  const int out = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (out < 0) throw std::runtime_error("mkstemp failed");
  OutputFile = pattern;
  Id = ::fork();
  if (Id < 0) throw std::runtime_error("fork failed");
  if (Id == 0) {
    // _exit skips the exit handlers and buffers inherited from the parent. The folder changes
    // before execv, so a relative program path counts from setup.Folder.
    if (::chdir(setup.Folder.c_str()) != 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(126);
    for (const std::string& name : setup.Unset) ::unsetenv(name.c_str());
    // Runs after the removals, so a name in both lists ends up set.
    for (const auto& [name, value] : setup.Set) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : setup.Arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out);
}

ChildProcess::~ChildProcess() {
  // An unreaped child still owns its process id, so the signal cannot hit a stranger.
  if (!Status) {
    ::kill(Id, SIGKILL);
    ::waitpid(Id, nullptr, 0);
  }
  ::unlink(OutputFile.c_str());
}

void ChildProcess::Signal(int signal) const { ::kill(Id, signal); }

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!Status) {
    int status = 0;
    // Polled before the deadline is checked, so even a zero timeout notices a child that has
    // ended. Death by SIGKILL gives 128 + 9 = 137.
    if (::waitpid(Id, &status, WNOHANG) == Id) {
      Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (std::chrono::steady_clock::now() >= until) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return Status;
}

std::string ChildProcess::Output() const {
  const Bytes bytes = ReadFileBytes(OutputFile);
  return std::string(bytes.begin(), bytes.end());
}

long ChildProcess::CpuTicks() const {
  std::ifstream stat("/proc/" + std::to_string(Id) + "/stat");
  // The command name may itself contain spaces or parentheses, hence the search for the last ')'.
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

std::string CommandOutput(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  // A pipe that cannot be opened looks the same to the caller as a command that printed nothing.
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
