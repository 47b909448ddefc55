#include "frontend/RunProgram.h"

#include <algorithm>
#include <exception>
#include <span>

#include "archive/OpenSet.h"
#include "archive/SpriteFiles.h"
#include "base/Failures.h"
#include "base/Text.h"
#include "bitmap/GamePalettes.h"
#include "browser/Keyboard.h"
#include "frontend/CommandLine.h"
#include "frontend/Commands.h"
#include "frontend/EachSet.h"
#include "frontend/FileNames.h"
#include "frontend/LongOptions.h"
#include "frontend/Messages.h"
#include "frontend/PaletteOption.h"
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

// The command of the line: --sheet makes x and r the commands of sheets.
// An option that does not go with the command is error 2, saying which
// commands it goes with, never silently ignored.
const Command& ChosenCommand(RunSettings& settings) {
  const Command& command = CommandOf(settings.Command);
  const auto refuse = [&command](std::string_view option, std::string_view hint) {
    throw NumberedError{ErrorNumber::UnknownOption, JoinText(option, " with ", command.Name), RefusedFile::Bmp,
                        std::string(hint)};
  };
  if (!settings.PaletteFile.empty() && !command.UsesColours) refuse("--palette", PaletteOptionPlaceLine);
  if (settings.SheetColumns == 0) {
    if (settings.CellHeight != 0)
      throw NumberedError{ErrorNumber::UnknownOption, "--cell-height without --sheet", RefusedFile::Bmp,
                          std::string(SheetOptionsPlaceLine)};
    return command;
  }
  if (!command.WithSheet) refuse("--sheet", SheetOptionsPlaceLine);
  settings.Command = *command.WithSheet;
  return CommandOf(settings.Command);
}

// The colours of the run, before any file of a set is opened: a palette
// file that gives none ends the run there.
void ReadColours(RunSettings& settings) {
  settings.Colours = settings.PaletteFile.empty() ? GameColours(settings.PaletteChoice)
                                                  : ReadPaletteOption(settings.PaletteFile);
  settings.OtherColours = GameColours(OtherGame(settings.PaletteChoice));
}

// The command on the set settings.BaseName names, word being the PCK-File
// word that named it and next the position of the word after that. Returns
// the exit status of a command that ends without an error.
int RunOnSet(const Command& command, const ParameterTable& table, std::size_t next, const std::string& word,
             RunSettings& settings, Console& console, EmulatedPc& pc) {
  const SpriteFiles files = SpriteFilesOf(settings.BaseName);
  OpenedSet set = OpenNamedSet(files, command.Use, word, console);
  if (command.ReadsNumber) {
    const bool sheet = settings.Command == CommandChoice::ReplaceSheet;
    ReadNumberAndBitmap(table, next, set.Index.Count, sheet ? SheetName(settings.BaseName, "") : settings.BaseName,
                        settings);
  }
  if (!command.SaysWhatTheWalkFinds) NoteMissingTab(set, console);
  // Made once every check has passed, so that a refused command leaves none.
  if (!settings.PictureFolder.empty()) MakeFolders(settings.PictureFolder);
  try {
    return command.Run(settings, set, console, pc);
  } catch (NumberedError& error) {
    if (!command.SaysWhatTheWalkFinds) AddSetHint(error, set);
    throw;
  }
}

// A long option that makes the command (--check, --rebuild-tab) takes the
// rest of the line as the PCK-File; otherwise the line is read as it always
// was. x (with --sheet too), --check and --rebuild-tab take several sets and
// folders. Returns the exit status of a command that ends without an error.
int RunCommandLine(const std::vector<std::string>& arguments, RunSettings& settings, Console& console,
                   EmulatedPc& pc) {
  const ParameterTable table = MakeParameterTable(arguments);
  const bool tabCommand = CommandOf(settings.Command).SaysWhatTheWalkFinds;
  const std::size_t next = tabCommand ? ReadBaseName(table, settings) : ReadCommandAndBaseName(table, settings);
  const Command& command = ChosenCommand(settings);
  SetWords sets;
  if (command.SeveralSets)
    sets = ReadSetWords(arguments, next - 2);
  else
    sets.Sets.push_back({settings.BaseName, {}});
  if (command.ReadsNoMoreWords) {
    NoteUnreadOptions(command.SeveralSets ? std::span<const std::string>(sets.Unread)
                                          : std::span(arguments).subspan(std::min(next - 1, arguments.size())),
                      console);
  }
  if (!command.WritesPictureFiles) NoteUnreadOutput(settings, console);
  if (command.ReadsNumber) ReadBitmapFormat(table, next, settings);
  if (command.UsesColours) ReadColours(settings);
  // libpng is loaded only for the commands that write or read PNG files,
  // and before any set is opened: without it they stop here and say so.
  if (command.PictureFiles && settings.Format == PictureFormat::Png) LoadPng();
  if (sets.Several) {
    return RunEachSet(sets, settings, console, [&](RunSettings& one) {
      return RunOnSet(command, table, next, one.BaseName, one, console, pc);
    });
  }
  PlaceSet(sets.Sets.front(), false, settings);
  return RunOnSet(command, table, next, Parameter(table, next - 1), settings, console, pc);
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
