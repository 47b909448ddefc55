#include "frontend/RunProgram.h"

#include <exception>

#include "archive/OpenSet.h"
#include "archive/SpriteFiles.h"
#include "base/Failures.h"
#include "browser/Keyboard.h"
#include "frontend/CommandLine.h"
#include "frontend/LongOptions.h"
#include "frontend/Messages.h"
#include "frontend/RunCommand.h"

namespace {

void RunCommandLine(const std::vector<std::string>& arguments, RunSettings& settings, Console& console,
                    EmulatedPc& pc) {
  const ParameterTable table = MakeParameterTable(arguments);
  const std::size_t next = ReadCommandAndBaseName(table, settings);
  const SpriteFiles files = SpriteFilesOf(settings.BaseName);
  // Only r opens the set for writing: a read-only sprite set is found,
  // measured and can be shown or extracted.
  const SetUse use = settings.Command == CommandChoice::Replace ? SetUse::Write : SetUse::Read;
  OpenedSet set = OpenSet(files, use, [&console, &files](SetNotice notice, const std::string& journal) {
    Print(console, SetNoticeLine(notice, files.Pck, journal));
  });
  settings.PckSize = set.PckSize;
  if (settings.Command == CommandChoice::ExtractOne || settings.Command == CommandChoice::Replace)
    ReadNumberAndBitmap(table, next, settings);
  RunCommand(settings, set, console, pc);
}

// Everything but Ctrl-C: that may also come while a numbered error is printed.
int RunUntilBreak(const std::vector<std::string>& parameters, Console& console, EmulatedPc& pc) {
  try {
    Print(console, Banner);
    RunSettings settings;
    const std::size_t longOptions = ReadLongOptions(parameters, settings);
    if (settings.ShowHelp) {
      ShowUsage(console);
      ShowLongOptions(console);
      return 0;
    }
    if (settings.ShowVersion) return 0;
    const std::vector<std::string> words(parameters.begin() + static_cast<std::ptrdiff_t>(longOptions), parameters.end());
    if (words.empty()) {
      ShowUsage(console);
      return 0;
    }
    RunCommandLine(words, settings, console, pc);
    FlushKeyboard(pc);
    return 0;
  } catch (const NumberedError& error) {
    ShowUsage(console);
    PrintErrorLine(console, error);
    return static_cast<int>(error.Number);
  } catch (const FileError& error) {
    console.Write(RuntimeErrorLine(error));
    return error.Code;
  } catch (const NoScreen& error) {
    console.Write(WithLineEnd("No screen: " + error.Reason));
    return NoScreenStatus;
  }
}

}  // namespace

int RunProgram(const std::vector<std::string>& parameters, Console& console, EmulatedPc& pc) {
  try {
    return RunUntilBreak(parameters, console, pc);
  } catch (const BreakRequested&) {
    console.Write(WithLineEnd("^C"));
    return BreakStatus;
  } catch (const std::exception& failure) {
    // Nothing of the program's own ends here; should something else (memory
    // running out, say) reach this far, it still ends as a runtime error.
    console.Write(InternalFailureLine(failure.what()));
    return InternalFailureCode;
  } catch (...) {
    console.Write(InternalFailureLine("unknown failure"));
    return InternalFailureCode;
  }
}
