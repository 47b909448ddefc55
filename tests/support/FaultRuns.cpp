/*
 * Builds the environment that makes a chosen file call of the program fail, and reads back the
 * calls a run logged on its standard error. The run functions differ only in the options they pass
 * on, which FaultOptions puts together for all of them. A number that FindCall or JournalOnDisk
 * takes from one run's log can be given to another run as the call to fail. Calls count from 1,
 * which leaves 0 to mean no fault or nothing found.
 */
#include "support/FaultRuns.h"

#include <signal.h>

#include <sstream>

#include "support/ProgramUnderTest.h"

std::vector<FileCall> LoggedCalls(const GlimmetRun& run) {
  std::vector<FileCall> calls;
  std::istringstream log(run.Stderr);
  // Other text on standard error is skipped. The name is the rest of the line after the operation,
  // so it may hold blanks: "call 3: flush A B" gives "flush" and "A B". The number itself is
  // dropped, since a call's place in the list stands for it.
  for (std::string line; std::getline(log, line);) {
    // "call K: OPERATION NAME"
    const std::size_t colon = line.find(": ");
    if (line.rfind("call ", 0) != 0 || colon == std::string::npos) continue;
    const std::size_t blank = line.find(' ', colon + 2);
    if (blank == std::string::npos) continue;
    calls.push_back({line.substr(colon + 2, blank - colon - 2), line.substr(blank + 1)});
  }
  return calls;
}

namespace {

RunOptions FaultOptions(std::size_t call, int code, bool persists) {
  RunOptions options{.WithFaults = true};
  // Set even when call is 0, so that a run without a fault splits its work into the same blocks as
  // one with a fault. This assignment replaces the list, so it has to come before the additions
  // below.
  options.SetEnvironment = {{"GLIMMET_SPLICE_BLOCK", std::to_string(FaultRunBlock)}};
  if (call > 0) {
    options.SetEnvironment.push_back({"GLIMMET_FAIL_CALL", std::to_string(call)});
    options.SetEnvironment.push_back(
        {"GLIMMET_FAIL_WITH", code == KillThere ? "kill" : code == PauseThere ? "pause" : std::to_string(code)});
  }
  if (persists) options.SetEnvironment.push_back({"GLIMMET_FAIL_PERSISTS", "1"});
  return options;
}

}  // namespace

GlimmetRun RunWithFault(const std::string& folder, const std::vector<std::string>& arguments, std::size_t call,
                        int code) {
  return RunGlimmet(folder, arguments, FaultOptions(call, code, false));
}

GlimmetRun RunWithPersistentFault(const std::string& folder, const std::vector<std::string>& arguments,
                                  std::size_t call, int code) {
  return RunGlimmet(folder, arguments, FaultOptions(call, code, true));
}

ChildSetup FaultSetup(const std::string& folder, const std::vector<std::string>& arguments, std::size_t call,
                      int code, bool persists) {
  return GlimmetSetup(folder, arguments, FaultOptions(call, code, persists));
}

int KilledStatus() { return ProgramRunsUnderWine() ? KilledExitCode : -SIGKILL; }

std::size_t FindCall(const std::vector<FileCall>& calls, std::size_t from, const std::string& operation,
                     const std::string& name) {
  // Call number from stands at calls[from - 1], so the search begins just after it: from 4 looks
  // first at calls[4], the fifth call.
  for (std::size_t k = from; k < calls.size(); ++k)
    if (calls[k].Operation == operation && calls[k].Name == name) return k + 1;
  return 0;
}

std::size_t JournalOnDisk(const std::vector<FileCall>& calls, const std::string& journalName) {
  // The journal file is flushed, then its folder.
  const std::size_t file = FindCall(calls, 0, "flush", journalName);
  // Both flushes are logged under the journal's name. With them at calls 5 and 7, the second
  // search starts after 5 and gives 7.
  return file == 0 ? 0 : FindCall(calls, file, "flush", journalName);
}

FolderFiles ReadFolder(const std::string& folder) {
  FolderFiles files;
  for (const std::string& name : ListFiles(folder)) files[name] = ReadFileBytes(folder + "/" + name);
  return files;
}

// Files already in the folder under other names stay there.
void WriteFolder(const std::string& folder, const FolderFiles& files) {
  for (const auto& [name, bytes] : files) WriteFileBytes(folder + "/" + name, bytes);
}
