#include "frontend/LongOptions.h"

#include <algorithm>
#include <array>

#include "base/Failures.h"

namespace {

constexpr std::array<LongOption, 6> Table = {{
    {"--help", "Show this Text", [](RunSettings& settings, std::string_view) { settings.ShowHelp = true; }},
    {"--version", "Show the Version only", [](RunSettings& settings, std::string_view) { settings.ShowVersion = true; }},
    {"--png", "Use PNG-Files instead of BMP-Files",
     [](RunSettings& settings, std::string_view) { settings.Format = PictureFormat::Png; }},
    {"--out", "Write the Picture-Files of x and e into DIR",
     [](RunSettings& settings, std::string_view folder) { settings.OutputFolder = folder; }, OptionValue::Required,
     "DIR"},
    // These two make the command; the rest of the line is the PCK-File.
    {"--check", "Say which Pictures the TAB-File gets wrong",
     [](RunSettings& settings, std::string_view) { settings.Command = CommandChoice::CheckTab; }},
    {"--rebuild-tab", "Write the TAB-File anew from the PCK-File",
     [](RunSettings& settings, std::string_view) { settings.Command = CommandChoice::RebuildTab; }},
}};

bool IsLongOption(std::string_view word) { return word.starts_with("--"); }

NumberedError WithoutValue(std::string_view name) {
  return NumberedError{ErrorNumber::UnknownOption, std::string(name) + " without a value"};
}

// The name as the help text shows it.
std::string ShownName(const LongOption& option) {
  std::string name(option.Name);
  if (option.Value == OptionValue::Required) name.append("=").append(option.ValueName);
  if (option.Value == OptionValue::Optional) name.append("[=").append(option.ValueName).append("]");
  return name;
}

}  // namespace

std::span<const LongOption> LongOptions() { return Table; }

std::size_t ReadLongOptions(std::span<const LongOption> table, const std::vector<std::string>& words,
                            RunSettings& settings) {
  std::size_t at = 0;
  while (at < words.size() && IsLongOption(words[at])) {
    const std::string_view word = words[at++];
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const auto option = std::find_if(table.begin(), table.end(), [name](const LongOption& o) { return o.Name == name; });
    if (option == table.end()) throw NumberedError{ErrorNumber::UnknownOption, std::string(word)};
    std::string_view value;
    if (equals != std::string_view::npos) {
      if (option->Value == OptionValue::None) throw NumberedError{ErrorNumber::UnknownOption, std::string(word)};
      value = word.substr(equals + 1);
      if (value.empty()) throw WithoutValue(name);
    } else if (option->Value == OptionValue::Required) {
      // A slip that leaves the value out must not take the next option for it.
      if (at == words.size() || words[at].empty() || IsLongOption(words[at])) throw WithoutValue(name);
      value = words[at++];
    }
    option->Apply(settings, value);
  }
  return at;
}

void ShowLongOptions(Console& console, std::span<const LongOption> table) {
  std::size_t width = 0;
  for (const LongOption& option : table) width = std::max(width, ShownName(option).size());
  for (const LongOption& option : table) {
    const std::string name = ShownName(option);
    std::string line = "   ";
    line.append(name).append(width + 2 - name.size(), ' ').append(option.Help);
    PrintLine(console, line);
  }
}
