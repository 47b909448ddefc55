/*
 * Runs one command over several sets and keeps going when a set fails. RunEachSet prints a
 * heading, passes a private copy of the settings to RunOne, and counts the statuses that are not 0
 * for the closing summary. RunOne turns the two expected kinds of error into such a status; any
 * other exception passes through and skips the summary.
 */
#include "frontend/EachSet.h"

#include <cstdint>
#include <string>

#include "archive/SpriteFiles.h"
#include "base/Failures.h"
#include "base/Text.h"
#include "frontend/Messages.h"

namespace {

// One set's run: its status, the error's number or code where it ended
// with one, which it has printed.
int RunOne(RunSettings& settings, Console& console, const std::function<int(RunSettings&)>& runOne) {
  try {
    return runOne(settings);
  } catch (const NumberedError& error) {
    PrintErrorLine(console, error);
    return static_cast<int>(error.Number);
  } catch (const FileError& error) {
    console.Write(RuntimeErrorLine(error));
    return error.Code;
  }
}

std::string Count(std::uint64_t count) { return NumberText(static_cast<std::int64_t>(count)); }

// Three sets with one failure give "3 sets: 2 done, 1 failed."
std::string SummaryLine(CommandChoice command, std::uint64_t sets, std::uint64_t failed) {
  const std::string total = Count(sets) + (sets == 1 ? " set: " : " sets: ");
  if (command == CommandChoice::CheckTab) return total + Count(sets - failed) + " described, " + Count(failed) + " not.";
  return total + Count(sets - failed) + " done, " + Count(failed) + " failed.";
}

}  // namespace

int RunEachSet(const SetWords& sets, const RunSettings& settings, Console& console,
               const std::function<int(RunSettings&)>& runOne) {
  int firstFailure = 0;
  std::uint64_t failed = 0;
  for (const NamedSet& set : sets.Sets) {
    // A fresh copy each time, so that what one set's run changes in its settings does not reach
    // the next.
    RunSettings one = settings;
    PlaceSet(set, true, one);
    PrintLine(console, SpriteFilesOf(one.BaseName).Pck + ":");
    const int status = RunOne(one, console, runOne);
    if (status == 0) continue;
    ++failed;
    // Statuses 0, 5, 10 return 5: later failures are counted but do not replace the first.
    if (firstFailure == 0) firstFailure = status;
  }
  PrintLine(console, SummaryLine(settings.Command, sets.Sets.size(), failed));
  return firstFailure;
}
