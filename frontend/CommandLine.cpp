/*
 * Parses the words of the command line from left to right into the run settings. The first step
 * returns the position after the PCK-File, which the caller hands to the second step for the
 * number and the picture file name.
 */
#include "frontend/CommandLine.h"

#include <optional>

#include "base/Failures.h"
#include "base/Text.h"
#include "frontend/FileNames.h"
#include "frontend/NumberParameter.h"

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

void ReadNumberAndBitmap(const ParameterTable& table, std::size_t p, RunSettings& settings) {
  settings.PictureNumber = 1;
  // Without a Number, p is already past Count and both defaults stay.
  if (p <= table.Count) {
    const std::string& number = Parameter(table, p);
    const std::optional<std::uint16_t> value = ConvertNumber(number);
    if (!value) throw NumberedError{ErrorNumber::NotANumber, number};
    settings.PictureNumber = *value;
    ++p;
  }
  // A BMP-File followed by more words is ignored.
  const std::string stem = p == table.Count ? WithoutExtension(Parameter(table, p)) : settings.BaseName;
  // For "e NAME 7 OUT" p is now 4, equal to Count, so OUT is the stem; with a fifth word it would
  // be NAME. BaseName and Format must be set before this.
  settings.BitmapName = JoinText(stem, PictureExtension(settings.Format));
}
