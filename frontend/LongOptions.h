#pragma once
// Long options: the words at the start of the command line that begin with
// "--", in any order. They ask for what the short command line cannot, so
// that every short command line keeps its meaning; the first word that does
// not begin with "--" starts the short command line.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Console.h"
#include "frontend/RunSettings.h"

struct LongOption {
  std::string_view Name;  // with its "--"
  std::string_view Help;  // its line in the help text, after the name
  void (*Apply)(RunSettings& settings);
};

// Every long option, in the order of the help text.
std::span<const LongOption> LongOptions();

// Applies the long options at the start of words to settings and returns
// how many words they are. Error 2 for the first word there that begins
// with "--" and is no long option, "--" alone included.
std::size_t ReadLongOptions(const std::vector<std::string>& words, RunSettings& settings);

// One line per long option: three blanks, the name, its help line.
void ShowLongOptions(Console& console);
