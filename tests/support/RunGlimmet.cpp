#include "support/RunGlimmet.h"

#include <signal.h>
#include <sys/stat.h>

#include <stdexcept>

#include "support/ChildProcess.h"

GlimmetRun RunGlimmet(const std::string& folder, const std::vector<std::string>& arguments, const RunOptions& options) {
  ChildSetup setup{{}, folder, options.UnsetEnvironment, options.SetEnvironment, options.FileSizeLimit,
                   options.AddressSpaceLimit};
  if (options.AsNobody) setup.Command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  setup.Command.push_back(options.ScriptedUser ? GLIMMET_SCRIPTED_BINARY
                          : options.WithFaults ? GLIMMET_WITH_FAULTS_BINARY
                                               : GLIMMET_BINARY);
  setup.Command.insert(setup.Command.end(), arguments.begin(), arguments.end());

  ChildProcess child(setup);
  std::optional<int> status = child.Wait(std::chrono::seconds(options.TimeoutSeconds));
  if (!status) {
    child.Signal(SIGKILL);
    status = child.Wait(std::chrono::seconds(10));
  }
  return {child.Output(), child.Errors(), status.value_or(-SIGKILL), child.PeakResidentKb()};
}

bool CanRunAsNobody() { return ::geteuid() == 0; }

void ShareWithNobody(const std::string& folder, bool writable) {
  if (::chmod(folder.c_str(), writable ? 0777 : 0755) != 0) throw std::runtime_error("chmod failed: " + folder);
}
