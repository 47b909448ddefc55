#pragma once
// Long options: the words at the start of the command line that begin with
// "--", in any order. They ask for what the short command line cannot, so
// that every short command line keeps its meaning; the first word that does
// not begin with "--" starts the short command line.
//
// A long option may take a value: "--opt=V" for any that does, and
// "--opt V" (the next word) for one whose value is required. Names match
// exactly, as written in the table.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Console.h"
#include "frontend/RunSettings.h"

enum class OptionValue : std::uint8_t {
  // The word alone: "--opt=V" is no option.
  None,
  // "--opt" or "--opt=V"; the next word is never taken.
  Optional,
  // "--opt=V" or "--opt V"; without a value the option is refused.
  Required,
};

struct LongOption {
  std::string_view Name;  // with its "--"
  std::string_view Help;  // its line in the help text, after the name
  // value is empty where none was given (only for None and Optional).
  void (*Apply)(RunSettings& settings, std::string_view value);
  OptionValue Value = OptionValue::None;
  // What the help text calls the value: "--out=DIR".
  std::string_view ValueName = {};
};

// Every long option of the program, in the order of the help text.
std::span<const LongOption> LongOptions();

// Applies the long options of table at the start of words to settings and
// returns how many words they and their values are. Error 2 for the first
// word there that begins with "--" and is no option of table ("--" alone
// included), for an option without a value given "=V" (the word as given),
// and for an option with a value given none, an empty one, or a next word
// that begins with "--" (its name, then " without a value").
std::size_t ReadLongOptions(std::span<const LongOption> table, const std::vector<std::string>& words,
                            RunSettings& settings);

// One line per long option of table: three blanks, the name (with "=" and
// the value's name, in brackets where the value may be left out), its help
// line.
void ShowLongOptions(Console& console, std::span<const LongOption> table);
