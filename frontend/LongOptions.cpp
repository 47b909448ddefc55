/*
 * Reads the long options at the front of the command line into the run settings and prints their
 * help lines. Both jobs work from a table of options, in which each entry carries its name, help
 * text, value rule and a function that stores the value. ReadLongOptions finds the entry, settles
 * the value by its rule and applies it at once, so options take effect in the order they are
 * given.
 */
#include "frontend/LongOptions.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/Canvas.h"
#include "base/Failures.h"
#include "bitmap/SpriteSheet.h"
#include "frontend/SheetMessages.h"

namespace {

// A value of decimal digits from 1 to most; none for any other.
std::optional<std::uint32_t> CountValue(std::string_view value, std::uint32_t most) {
  // Ten digits are enough for any 32-bit number and cannot overflow the 64-bit sum. Leading zeros
  // count towards the length, so eleven characters are refused even if their value is small.
  if (value.empty() || value.size() > 10) return std::nullopt;
  std::uint64_t count = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    count = 10 * count + static_cast<std::uint64_t>(c - '0');
  }
  if (count < 1 || count > most) return std::nullopt;
  return static_cast<std::uint32_t>(count);
}

void SetSheetColumns(RunSettings& settings, std::string_view value) {
  // Empty means a bare "--sheet", because ReadLongOptions refuses "--sheet=" before it gets here.
  if (value.empty()) {
    settings.SheetColumns = DefaultSheetColumns;
    return;
  }
  const std::optional<std::uint32_t> columns = CountValue(value, MostSheetColumns);
  if (!columns) throw SheetColumnsRefusal();
  settings.SheetColumns = *columns;
}

void SetCellHeight(RunSettings& settings, std::string_view value) {
  const std::optional<std::uint32_t> height = CountValue(value, MaxRows);
  if (!height) throw CellHeightRefusal();
  settings.CellHeight = *height;
}

// The help text lists the options in this order. Giving an option twice, or both --check and
// --rebuild-tab, leaves the setting of the later one.
constexpr std::array<LongOption, 9> Table = {{
    {"--help", "Show this Text", [](RunSettings& settings, std::string_view) { settings.ShowHelp = true; }},
    {"--version", "Show the Version only", [](RunSettings& settings, std::string_view) { settings.ShowVersion = true; }},
    {"--png", "Use PNG-Files instead of BMP-Files",
     [](RunSettings& settings, std::string_view) { settings.Format = PictureFormat::Png; }},
    {"--palette", "Use the Colors of FILE (FILE:K: its Palette K)",
     [](RunSettings& settings, std::string_view file) { settings.PaletteFile = file; }, OptionValue::Required, "FILE"},
    {"--sheet", "x and r: all Pictures in one Sheet-File, C (8) to a Row", SetSheetColumns, OptionValue::Optional,
     "C"},
    {"--cell-height", "Sheet-Cells H Pixels high (default: the tallest Picture)", SetCellHeight,
     OptionValue::Required, "H"},
    {"--out", "Write the Picture-Files of x and e into DIR",
     [](RunSettings& settings, std::string_view folder) { settings.OutputFolder = folder; }, OptionValue::Required,
     "DIR"},
    // These two make the command; the rest of the line is the PCK-File.
    {"--check", "Say which Pictures the TAB-File gets wrong",
     [](RunSettings& settings, std::string_view) { settings.Command = CommandChoice::CheckTab; }},
    {"--rebuild-tab", "Write the TAB-File anew from the PCK-File",
     [](RunSettings& settings, std::string_view) { settings.Command = CommandChoice::RebuildTab; }},
}};

// Short options such as "-1" do not match and so end the long ones. A bare "--" does match, and is
// then refused as unknown.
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

// Returns the index of the first word it has not used, which is words.size() when the options take
// up the whole line. A long option after another word is left unread: "--png v --out=d" stops at
// "v" and returns 1.
std::size_t ReadLongOptions(std::span<const LongOption> table, const std::vector<std::string>& words,
                            RunSettings& settings) {
  std::size_t at = 0;
  while (at < words.size() && IsLongOption(words[at])) {
    const std::string_view word = words[at++];
    // The first "=" divides the word, so a value may hold more of them: "--out=a=b" gives the
    // folder "a=b". Without one, substr up to npos takes the whole word as the name.
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const auto option = std::find_if(table.begin(), table.end(), [name](const LongOption& o) { return o.Name == name; });
    if (option == table.end()) throw NumberedError{ErrorNumber::UnknownOption, std::string(word)};
    std::string_view value;
    // An optional value is taken only after "=". In "--sheet x" the value stays empty and "x"
    // remains as the command.
    if (equals != std::string_view::npos) {
      if (option->Value == OptionValue::None) throw NumberedError{ErrorNumber::UnknownOption, std::string(word)};
      value = word.substr(equals + 1);
      if (value.empty()) throw WithoutValue(name);
    } else if (option->Value == OptionValue::Required) {
      // A slip that leaves the value out must not take the next option for it.
      if (at == words.size() || words[at].empty() || IsLongOption(words[at])) throw WithoutValue(name);
      // Uses up a second word: "--out DIR" moves at by two, "--out=DIR" by one.
      value = words[at++];
    }
    option->Apply(settings, value);
  }
  return at;
}

void ShowLongOptions(Console& console, std::span<const LongOption> table) {
  // The widest name is measured first so that the help texts line up two spaces after it. With
  // "--cell-height=H" at 15 characters, "--png" is followed by 12 spaces. As no name exceeds
  // width, the unsigned subtraction cannot wrap.
  std::size_t width = 0;
  for (const LongOption& option : table) width = std::max(width, ShownName(option).size());
  for (const LongOption& option : table) {
    const std::string name = ShownName(option);
    std::string line = "   ";
    line.append(name).append(width + 2 - name.size(), ' ').append(option.Help);
    PrintLine(console, line);
  }
}
