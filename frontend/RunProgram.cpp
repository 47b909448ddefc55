#include "frontend/RunProgram.h"

#include "archive/PictureIndex.h"
#include "browser/Keyboard.h"
#include "frontend/CommandLine.h"
#include "frontend/Messages.h"
#include "frontend/RunCommand.h"
#include "platform/Failures.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// The PCK file is only read here, so it is opened for reading only: a
// read-only sprite set is found, measured and can be shown or extracted.
std::uint64_t MeasurePck(const std::string& baseName) {
  const std::string pckName = JoinText(baseName, ".pck");
  if (!FileExists(pckName)) throw NumberedError{1, pckName};
  FileHandle pck = OpenForReading(pckName);
  const std::uint64_t size = FileSize(pck);
  CloseFile(pck);
  return size;
}

void RunCommandLine(const std::vector<std::string>& arguments, Console& console, EmulatedPc& pc) {
  const ParameterTable table = MakeParameterTable(arguments);
  RunSettings settings;
  const std::size_t next = ReadCommandAndBaseName(table, settings);
  settings.PckSize = MeasurePck(settings.BaseName);
  PictureIndex index = LoadIndex(settings.BaseName, settings.PckSize);
  if (settings.Command == CommandChoice::ExtractOne || settings.Command == CommandChoice::Replace)
    ReadNumberAndBitmap(table, next, settings);
  RunCommand(settings, index, console, pc);
}

// Everything but Ctrl-C: that may also come while a numbered error is printed.
int RunUntilBreak(const std::vector<std::string>& parameters, Console& console, EmulatedPc& pc) {
  try {
    Print(console, Banner);
    if (parameters.empty()) {
      ShowUsage(console);
      return 0;
    }
    RunCommandLine(parameters, console, pc);
    FlushKeyboard(pc);
    return 0;
  } catch (const NumberedError& error) {
    ShowUsage(console);
    PrintErrorLine(console, error);
    return error.Number;
  } catch (const FileError& error) {
    console.Write(RuntimeErrorLine(error));
    return error.Code;
  } catch (const NoScreen& error) {
    console.Write(WithLineEnd("No screen: " + error.Reason));
    return 12;
  }
}

}  // namespace

int RunProgram(const std::vector<std::string>& parameters, Console& console, EmulatedPc& pc) {
  try {
    return RunUntilBreak(parameters, console, pc);
  } catch (const BreakRequested&) {
    console.Write(WithLineEnd("^C"));
    return 255;
  }
}
