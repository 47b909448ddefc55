/*
 * One table drives both halves: ReadLongOptions looks each leading word up in it and runs the
 * entry's function on the settings, and ShowLongOptions prints it as help. Options take effect in
 * the order given, so of --check and --rebuild-tab the later one decides the command.
 */
#include "frontend/LongOptions.h"

#include <algorithm>
#include <array>

#include "base/Failures.h"

namespace {

constexpr std::array<LongOption, 5> Table = {{
    {"--help", "Show this Text", [](RunSettings& settings) { settings.ShowHelp = true; }},
    {"--version", "Show the Version only", [](RunSettings& settings) { settings.ShowVersion = true; }},
    {"--png", "Use PNG-Files instead of BMP-Files", [](RunSettings& settings) { settings.Format = PictureFormat::Png; }},
    // These two make the command; the rest of the line is the PCK-File.
    {"--check", "Say which Pictures the TAB-File gets wrong",
     [](RunSettings& settings) { settings.Command = CommandChoice::CheckTab; }},
    {"--rebuild-tab", "Write the TAB-File anew from the PCK-File",
     [](RunSettings& settings) { settings.Command = CommandChoice::RebuildTab; }},
}};

bool IsLongOption(std::string_view word) { return word.starts_with("--"); }

}  // namespace

std::span<const LongOption> LongOptions() { return Table; }

std::size_t ReadLongOptions(const std::vector<std::string>& words, RunSettings& settings) {
  std::size_t count = 0;
  for (; count < words.size() && IsLongOption(words[count]); ++count) {
    const std::string& word = words[count];
    const auto option = std::find_if(Table.begin(), Table.end(), [&word](const LongOption& o) { return o.Name == word; });
    // Options before the unknown word are already applied, but the exception keeps the caller from
    // acting on them: "--help --bogus" ends in the error.
    if (option == Table.end()) throw NumberedError{ErrorNumber::UnknownOption, word};
    option->Apply(settings);
  }
  return count;
}

void ShowLongOptions(Console& console) {
  std::size_t width = 0;
  // The longest name sets the column: "--rebuild-tab" has 13 characters and gets 2 blanks, "--png"
  // has 5 and gets 10.
  for (const LongOption& option : Table) width = std::max(width, option.Name.size());
  for (const LongOption& option : Table) {
    std::string line = "   ";
    line.append(option.Name).append(width + 2 - option.Name.size(), ' ').append(option.Help);
    PrintLine(console, line);
  }
}
