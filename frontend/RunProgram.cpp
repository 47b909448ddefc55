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
#include "frontend/SlipLines.h"
#include "platform/PngFunctions.h"

namespace {

// Opens the set the PCK-File word names; error 1 for a word that is a long
// option in the wrong place says where long options go.
OpenedSet OpenNamedSet(const SpriteFiles& files, SetUse use, std::string_view word, Console& console) {
  try {
    return OpenSet(files, use, [&console, &files](SetNotice notice, const std::string& journal) {
      Print(console, SetNoticeLine(notice, files.Pck, journal));
    });
  } catch (NumberedError& error) {
    if (error.Number == ErrorNumber::FileNotFound && word.starts_with("--")) error.Hint = LongOptionsFirstLine;
    throw;
  }
}

// A long option that makes the command (--check, --rebuild-tab) takes the
// rest of the line as the PCK-File; otherwise the line is read as it always
// was. Returns the exit status of a command that ends without an error.
int RunCommandLine(const std::vector<std::string>& arguments, RunSettings& settings, Console& console,
                   EmulatedPc& pc) {
  const ParameterTable table = MakeParameterTable(arguments);
  const bool tabCommand = settings.Command == CommandChoice::CheckTab || settings.Command == CommandChoice::RebuildTab;
  const std::size_t next = tabCommand ? ReadBaseName(table, settings) : ReadCommandAndBaseName(table, settings);
  const bool numbered = settings.Command == CommandChoice::ExtractOne || settings.Command == CommandChoice::Replace;
  if (settings.Command == CommandChoice::View || settings.Command == CommandChoice::ExtractAll)
    NoteUnreadOptions(arguments, next - 1, console);
  if (numbered) ReadBitmapFormat(table, next, settings);
  // libpng is loaded only for the commands that write or read PNG files,
  // and before the set is opened: without it they stop here and say so.
  const bool pictureFiles = numbered || settings.Command == CommandChoice::ExtractAll;
  if (pictureFiles && settings.Format == PictureFormat::Png) LoadPng();
  const SpriteFiles files = SpriteFilesOf(settings.BaseName);
  // Only r and --rebuild-tab open the set for writing: a read-only sprite
  // set is found, measured and can be shown, extracted or checked.
  const SetUse use = settings.Command == CommandChoice::Replace || settings.Command == CommandChoice::RebuildTab
                         ? SetUse::Write
                         : SetUse::Read;
  OpenedSet set = OpenNamedSet(files, use, Parameter(table, next - 1), console);
  if (numbered) ReadNumberAndBitmap(table, next, set.Index.Count, settings);
  // --check and --rebuild-tab say what the walk finds themselves.
  if (!tabCommand) NoteMissingTab(set, console);
  try {
    return RunCommand(settings, set, console, pc);
  } catch (NumberedError& error) {
    if (!tabCommand) AddSetHint(error, set);
    throw;
  }
}

// Everything but Ctrl-C: that may also come while a numbered error is printed.
int RunUntilBreak(const std::vector<std::string>& parameters, Console& console, EmulatedPc& pc) {
  try {
    Print(console, Banner);
    RunSettings settings;
    const std::size_t longOptions = ReadLongOptions(LongOptions(), parameters, settings);
    if (settings.ShowHelp) {
      ShowUsage(console);
      ShowLongOptions(console, LongOptions());
      PrintLine(console, LongOptionsFirstLine);
      return 0;
    }
    if (settings.ShowVersion) return 0;
    const std::vector<std::string> words(parameters.begin() + static_cast<std::ptrdiff_t>(longOptions), parameters.end());
    if (words.empty()) {
      ShowUsage(console);
      return 0;
    }
    const int status = RunCommandLine(words, settings, console, pc);
    FlushKeyboard(pc);
    return status;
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
  } catch (const NoPngLibrary& error) {
    console.Write(WithLineEnd("No PNG library: " + error.Reason));
    return NoPngLibraryStatus;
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
