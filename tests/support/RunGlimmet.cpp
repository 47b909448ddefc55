#include "support/RunGlimmet.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

struct Pipe {
  int Read = -1;
  int Write = -1;
};

Pipe MakePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  return {ends[0], ends[1]};
}

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void StartChild(const std::string& folder, const std::vector<std::string>& command, const Pipe& out,
                             const Pipe& err, const RunOptions& options) {
  const int input = ::open("/dev/null", O_RDONLY);
  if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(out.Write, STDOUT_FILENO) < 0 ||
      ::dup2(err.Write, STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0)
    ::_exit(126);
  if (options.FileSizeLimit > 0) {
    const rlimit limit{options.FileSizeLimit, options.FileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  for (const std::string& name : options.UnsetEnvironment) ::unsetenv(name.c_str());
  for (const auto& [name, value] : options.SetEnvironment) ::setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// Reads both pipes until the child has closed them or the time is up.
bool Collect(int outFd, int errFd, std::string& out, std::string& err, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* into[2] = {&out, &err};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return true;
}

}  // namespace

GlimmetRun RunGlimmet(const std::string& folder, const std::vector<std::string>& arguments, const RunOptions& options) {
  std::vector<std::string> command;
  if (options.AsNobody) command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  command.push_back(GLIMMET_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());

  const Pipe out = MakePipe();
  const Pipe err = MakePipe();
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) StartChild(folder, command, out, err, options);
  ::close(out.Write);
  ::close(err.Write);

  GlimmetRun run;
  const bool finished = Collect(out.Read, err.Read, run.Stdout, run.Stderr, options.TimeoutSeconds);
  if (!finished) ::kill(child, SIGKILL);
  ::close(out.Read);
  ::close(err.Read);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return run;
}

bool CanRunAsNobody() { return ::geteuid() == 0; }

void ShareWithNobody(const std::string& folder, bool writable) {
  if (::chmod(folder.c_str(), writable ? 0777 : 0755) != 0) throw std::runtime_error("chmod failed: " + folder);
}
