#include "frontend/RunProgram.h"

#include <algorithm>
#include <exception>
#include <span>

#include "archive/OpenSet.h"
#include "archive/SpriteFiles.h"
#include "base/Failures.h"
#include "browser/Keyboard.h"
#include "frontend/CommandLine.h"
#include "frontend/EachSet.h"
#include "frontend/LongOptions.h"
#include "frontend/Messages.h"
#include "frontend/RunCommand.h"
#include "frontend/SetWords.h"
#include "frontend/SlipLines.h"
#include "platform/Folders.h"
#include "platform/PngFunctions.h"

namespace {

// Opens the set the PCK-File word names. Error 1 for a word that is a long
// option in the wrong place says where long options go, and for a folder
// (given to v, e or r) which commands take one.
OpenedSet OpenNamedSet(const SpriteFiles& files, SetUse use, const std::string& word, Console& console) {
  try {
    return OpenSet(files, use, [&console, &files](SetNotice notice, const std::string& journal) {
      Print(console, SetNoticeLine(notice, files.Pck, journal));
    });
  } catch (NumberedError& error) {
    if (error.Number == ErrorNumber::FileNotFound && word.starts_with("--")) error.Hint = LongOptionsFirstLine;
    if (error.Number == ErrorNumber::FileNotFound && IsFolder(word)) error.Hint = FolderWordHint(word);
    throw;
  }
}

// The command on the set settings.BaseName names, word being the PCK-File
// word that named it and next the position of the word after that. Returns
// the exit status of a command that ends without an error.
int RunOnSet(const ParameterTable& table, std::size_t next, const std::string& word, RunSettings& settings,
             Console& console, EmulatedPc& pc) {
  const bool tabCommand = settings.Command == CommandChoice::CheckTab || settings.Command == CommandChoice::RebuildTab;
  const bool numbered = settings.Command == CommandChoice::ExtractOne || settings.Command == CommandChoice::Replace;
  const SpriteFiles files = SpriteFilesOf(settings.BaseName);
  // Only r and --rebuild-tab open the set for writing: a read-only sprite
  // set is found, measured and can be shown, extracted or checked.
  const SetUse use = settings.Command == CommandChoice::Replace || settings.Command == CommandChoice::RebuildTab
                         ? SetUse::Write
                         : SetUse::Read;
  OpenedSet set = OpenNamedSet(files, use, word, console);
  if (numbered) ReadNumberAndBitmap(table, next, set.Index.Count, settings);
  // --check and --rebuild-tab say what the walk finds themselves.
  if (!tabCommand) NoteMissingTab(set, console);
  // Made once every check has passed, so that a refused command leaves none.
  if (!settings.PictureFolder.empty()) MakeFolders(settings.PictureFolder);
  try {
    return RunCommand(settings, set, console, pc);
  } catch (NumberedError& error) {
    if (!tabCommand) AddSetHint(error, set);
    throw;
  }
}

// A long option that makes the command (--check, --rebuild-tab) takes the
// rest of the line as the PCK-File; otherwise the line is read as it always
// was. x, --check and --rebuild-tab take several sets and folders. Returns
// the exit status of a command that ends without an error.
int RunCommandLine(const std::vector<std::string>& arguments, RunSettings& settings, Console& console,
                   EmulatedPc& pc) {
  const ParameterTable table = MakeParameterTable(arguments);
  const bool tabCommand = settings.Command == CommandChoice::CheckTab || settings.Command == CommandChoice::RebuildTab;
  const std::size_t next = tabCommand ? ReadBaseName(table, settings) : ReadCommandAndBaseName(table, settings);
  const bool numbered = settings.Command == CommandChoice::ExtractOne || settings.Command == CommandChoice::Replace;
  const bool severalSets = tabCommand || settings.Command == CommandChoice::ExtractAll;
  SetWords sets;
  if (severalSets)
    sets = ReadSetWords(arguments, next - 2);
  else
    sets.Sets.push_back({settings.BaseName, {}});
  if (settings.Command == CommandChoice::View)
    NoteUnreadOptions(std::span(arguments).subspan(std::min(next - 1, arguments.size())), console);
  if (settings.Command == CommandChoice::ExtractAll) NoteUnreadOptions(sets.Unread, console);
  NoteUnreadOutput(settings, console);
  if (numbered) ReadBitmapFormat(table, next, settings);
  // libpng is loaded only for the commands that write or read PNG files,
  // and before any set is opened: without it they stop here and say so.
  const bool pictureFiles = numbered || settings.Command == CommandChoice::ExtractAll;
  if (pictureFiles && settings.Format == PictureFormat::Png) LoadPng();
  if (sets.Several) {
    return RunEachSet(sets, settings, console,
                      [&](RunSettings& one) { return RunOnSet(table, next, one.BaseName, one, console, pc); });
  }
  PlaceSet(sets.Sets.front(), false, settings);
  return RunOnSet(table, next, Parameter(table, next - 1), settings, console, pc);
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
