#include "frontend/CommandLine.h"

#include <optional>

#include "base/Failures.h"
#include "base/Text.h"
#include "frontend/FileNames.h"
#include "frontend/NumberParameter.h"
#include "platform/PathSeparators.h"

namespace {

std::optional<CommandChoice> CommandOfLetter(char letter) {
  switch (letter) {
    case 'v': case 'V': return CommandChoice::View;
    case 'x': case 'X': return CommandChoice::ExtractAll;
    case 'e': case 'E': return CommandChoice::ExtractOne;
    case 'r': case 'R': return CommandChoice::Replace;
    default: return std::nullopt;
  }
}

// Where the BMP-File stands when the Number stands at p: right after it, and
// only as the last word (a BMP-File followed by more words is ignored); 0
// when there is none.
std::size_t BitmapPosition(const ParameterTable& table, std::size_t p) { return p + 1 == table.Count ? p + 1 : 0; }

}  // namespace

std::size_t ReadCommandAndBaseName(const ParameterTable& table, RunSettings& settings) {
  settings.PaletteChoice = Game::Xcom1;
  settings.Command = CommandChoice::View;
  std::size_t p = 1;

  const std::string& option = Parameter(table, p);
  // Any first word beginning with "-" is taken as an option, so a PCK-File named that way is
  // refused here. The empty test must come first, as front() needs a character.
  if (!option.empty() && option.front() == '-') {
    if (option == "-1")
      settings.PaletteChoice = Game::Xcom1;
    else if (option == "-2")
      settings.PaletteChoice = Game::Xcom2;
    else
      throw NumberedError{ErrorNumber::UnknownOption, option};
    ++p;
  }

  // Any other length is no command: that word is the PCK-File.
  const std::string& command = Parameter(table, p);
  if (command.size() == 1) {
    const std::optional<CommandChoice> choice = CommandOfLetter(command.front());
    if (!choice) throw NumberedError{ErrorNumber::UnknownCommand, command};
    settings.Command = *choice;
    ++p;
  }

  settings.BaseName = WithoutExtension(Parameter(table, p));
  // For "-2 x NAME" this is 4, one past the last word.
  return p + 1;
}

std::size_t ReadBaseName(const ParameterTable& table, RunSettings& settings) {
  settings.BaseName = WithoutExtension(Parameter(table, 1));
  return 2;
}

void ReadBitmapFormat(const ParameterTable& table, std::size_t p, RunSettings& settings) {
  const std::size_t at = BitmapPosition(table, p);
  if (at != 0 && HasExtension(Parameter(table, at), PictureExtension(PictureFormat::Png)))
    settings.Format = PictureFormat::Png;
}

void ReadNumberAndBitmap(const ParameterTable& table, std::size_t p, std::uint32_t count, std::string_view stem,
                         RunSettings& settings) {
  settings.PictureNumber = 1;
  if (p <= table.Count) {
    const std::string& number = Parameter(table, p);
    const std::optional<std::int64_t> value = ConvertNumber(number);
    if (!value) throw NumberedError{ErrorNumber::NotANumber, number};
    settings.PictureNumber = PictureNumberOf(*value, count);
  }
  const std::size_t at = BitmapPosition(table, p);
  // e writes into the --out folder the file-name part of the PCK file's
  // name, or the BMP-File with its folders unless it starts at a root of its
  // own; r reads the BMP-File where it is.
  const std::string output = settings.Command == CommandChoice::ExtractOne ? settings.OutputFolder : std::string();
  const std::string name = at != 0         ? WithoutExtension(Parameter(table, at))
                           : output.empty() ? std::string(stem)
                                            : std::string(FileNamePart(stem));
  const bool intoOutput = !output.empty() && !IsRootedPath(name);
  settings.BitmapName = JoinText(intoOutput ? JoinPath(output, name) : name, PictureExtension(settings.Format));
  if (intoOutput) settings.PictureFolder = FolderPart(settings.BitmapName);
}
