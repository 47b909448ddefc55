/*
 * Turns a test's options into a child process's command, environment and limits, runs it, and
 * gathers its output, status and peak memory. Runs as user 65534 also depend on the mode functions
 * at the end, which must have opened the folder to that user beforehand.
 */
#include "support/RunGlimmet.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/ChildProcess.h"
#include "support/ProgramUnderTest.h"

ChildSetup GlimmetSetup(const std::string& folder, const std::vector<std::string>& arguments,
                        const RunOptions& options) {
  ChildSetup setup{{}, folder, options.UnsetEnvironment, options.SetEnvironment, options.FileSizeLimit,
                   options.AddressSpaceLimit, options.ProcessorSecondsLimit};
  const bool switchUser = options.AsNobody && ::geteuid() == 0;
  // setpriv stands first because it becomes the words after it, so wine too runs as user 65534.
  // Clearing root's groups keeps their permission bits from applying.
  if (switchUser) setup.Command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  // ScriptedUser wins when both flags are set.
  const std::vector<std::string> program =
      ProgramCommand(options.ScriptedUser ? Program::Scripted
                     : options.WithFaults ? Program::WithFaults
                                          : Program::Glimmet);
  setup.Command.insert(setup.Command.end(), program.begin(), program.end());
  setup.Command.insert(setup.Command.end(), arguments.begin(), arguments.end());
  if (switchUser && ProgramRunsUnderWine()) {
    // Wine runs only in a prefix of the user's own: the stage that runs the
    // tests through wine sets one up for user 65534.
    const char* prefix = std::getenv("GLIMMET_WINE_NOBODY_PREFIX");
    if (prefix == nullptr || *prefix == '\0')
      throw std::runtime_error("GLIMMET_WINE_NOBODY_PREFIX names no wine prefix of user 65534");
    setup.Set.emplace_back("WINEPREFIX", prefix);
    // HOME becomes the folder that holds the prefix: /a/b/prefix gives /a/b.
    setup.Set.emplace_back("HOME", std::filesystem::path(prefix).parent_path().string());
  }
  return setup;
}

GlimmetRun RunGlimmet(const std::string& folder, const std::vector<std::string>& arguments, const RunOptions& options) {
  ChildProcess child(GlimmetSetup(folder, arguments, options));
  std::optional<int> status = child.Wait(std::chrono::seconds(options.TimeoutSeconds));
  // No status means the time ran out. The second wait collects the killed child; if that fails
  // too, -SIGKILL stands in.
  if (!status) {
    child.Signal(SIGKILL);
    status = child.Wait(std::chrono::seconds(10));
  }
  return {child.Output(), child.Errors(), status.value_or(-SIGKILL), child.PeakResidentKb()};
}

void SetModeForNobody(const std::string& path, mode_t mode) {
  const mode_t others = mode & 07;
  // For a user other than root, 0644 has 4 for others and becomes 0444, so even the owner cannot
  // write.
  const mode_t applied = ::geteuid() == 0 ? mode : (others << 6) | (others << 3) | others;
  if (::chmod(path.c_str(), applied) != 0) throw std::runtime_error("chmod failed: " + path);
}

void ShareWithNobody(const std::string& folder, bool writable) { SetModeForNobody(folder, writable ? 0777 : 0755); }
