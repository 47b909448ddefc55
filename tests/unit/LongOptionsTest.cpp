#include <gtest/gtest.h>

#include <array>
#include <set>

#include "base/Failures.h"
#include "frontend/LongOptions.h"

namespace {

struct LongCase {
  std::vector<std::string> Words;
  std::size_t Count;
  bool Help;
  bool Version;
  PictureFormat Format = PictureFormat::Bmp;
};

// Only the words before the first that does not begin with "--" are long
// options; the rest is the short command line, whatever it holds.
TEST(ReadLongOptions, TableOfCommandLines) {
  const std::vector<LongCase> cases = {
      {{}, 0, false, false},
      {{"x", "SPRITES"}, 0, false, false},
      {{"--help"}, 1, true, false},
      {{"--version", "x", "SPRITES"}, 1, false, true},
      {{"--version", "--help", "--version"}, 3, true, true},
      {{"--help", "-2", "--version"}, 1, true, false},
      {{"-2", "--help"}, 0, false, false},
      {{"", "--help"}, 0, false, false},
      {{"-", "--version"}, 0, false, false},
      {{"--png", "-2", "x", "SPRITES"}, 1, false, false, PictureFormat::Png},
      {{"--help", "--png", "--png"}, 3, true, false, PictureFormat::Png},
      {{"x", "--png"}, 0, false, false},
  };
  for (const LongCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Words));
    RunSettings settings;
    EXPECT_EQ(ReadLongOptions(LongOptions(), c.Words, settings), c.Count);
    EXPECT_EQ(settings.ShowHelp, c.Help);
    EXPECT_EQ(settings.ShowVersion, c.Version);
    EXPECT_EQ(settings.Format, c.Format);
  }
}

void ExpectRefused(std::span<const LongOption> table, const std::vector<std::string>& words, const std::string& text) {
  SCOPED_TRACE(testing::PrintToString(words));
  RunSettings settings;
  try {
    ReadLongOptions(table, words, settings);
    ADD_FAILURE() << "accepted";
  } catch (const NumberedError& error) {
    EXPECT_EQ(error.Number, ErrorNumber::UnknownOption);
    EXPECT_EQ(error.Text, text);
  }
}

TEST(ReadLongOptions, RefusesAnyOtherWordWithTwoDashes) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--"}, "--"},
      {{"--", "x", "SPRITES"}, "--"},
      {{"--HELP"}, "--HELP"},
      {{"--help=1"}, "--help=1"},
      {{"--png="}, "--png="},
      {{"---help"}, "---help"},
      {{"--hel"}, "--hel"},
      {{"--help", "--bogus", "--version"}, "--bogus"},
  };
  for (const auto& [words, text] : cases) ExpectRefused(LongOptions(), words, text);
}

// Each entry of the table is a long option of its own, reached by its name,
// and has a line in the help text.
TEST(LongOptions, EveryEntryIsReadAndShown) {
  std::set<std::string_view> names;
  for (const LongOption& option : LongOptions()) {
    SCOPED_TRACE(option.Name);
    EXPECT_TRUE(option.Name.starts_with("--"));
    EXPECT_GT(option.Name.size(), 2u);
    EXPECT_EQ(option.Name.find('='), std::string_view::npos);
    EXPECT_FALSE(option.Help.empty());
    EXPECT_EQ(option.Value == OptionValue::None, option.ValueName.empty());
    EXPECT_TRUE(names.insert(option.Name).second) << "twice in the table";
    RunSettings settings;
    const std::vector<std::string> words = {std::string(option.Name), "1", "x"};
    EXPECT_EQ(ReadLongOptions(LongOptions(), words, settings), option.Value == OptionValue::Required ? 2u : 1u);
  }
}

// Options with values, in a table of the test's own: each records what it
// was given in BaseName, so the order and the values can be seen.
void Record(RunSettings& settings, std::string_view what, std::string_view value) {
  settings.BaseName.append(what).append("=").append(value).append(";");
}

const std::array<LongOption, 4> ValueTable = {{
    {"--help", "Show this Text", [](RunSettings& s, std::string_view v) { Record(s, "help", v); }},
    {"--out", "Write into DIR", [](RunSettings& s, std::string_view v) { Record(s, "out", v); }, OptionValue::Required,
     "DIR"},
    {"--sheet", "Write one Sheet", [](RunSettings& s, std::string_view v) { Record(s, "sheet", v); },
     OptionValue::Optional, "C"},
    {"--png", "Use PNG-Files", [](RunSettings& s, std::string_view v) { Record(s, "png", v); }},
}};

TEST(ReadLongOptions, ValuesAfterAnEqualsSignOrAsTheNextWord) {
  const std::vector<std::tuple<std::vector<std::string>, std::size_t, std::string>> cases = {
      {{"--out=DIR", "x", "S"}, 1, "out=DIR;"},
      {{"--out", "DIR", "x", "S"}, 2, "out=DIR;"},
      // The next word is the value, whatever it looks like, unless it is a
      // long option.
      {{"--out", "x", "S"}, 2, "out=x;"},
      {{"--out", "-2", "x"}, 2, "out=-2;"},
      // Only the first "=" parts the name from the value.
      {{"--out=a=b"}, 1, "out=a=b;"},
      {{"--out=--png", "x"}, 1, "out=--png;"},
      // An optional value comes only after "=".
      {{"--sheet", "x", "S"}, 1, "sheet=;"},
      {{"--sheet", "5", "x"}, 1, "sheet=;"},
      {{"--sheet=5", "x"}, 1, "sheet=5;"},
      {{"--sheet", "--out", "D", "--png", "x"}, 4, "sheet=;out=D;png=;"},
      {{"--out", "A", "--out=B", "S"}, 3, "out=A;out=B;"},
      {{"--help", "--out", "D"}, 3, "help=;out=D;"},
  };
  for (const auto& [words, count, record] : cases) {
    SCOPED_TRACE(testing::PrintToString(words));
    RunSettings settings;
    EXPECT_EQ(ReadLongOptions(ValueTable, words, settings), count);
    EXPECT_EQ(settings.BaseName, record);
  }
}

TEST(ReadLongOptions, RefusesAValueMissingOrWhereNoneIsTaken) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--png=1", "x"}, "--png=1"},
      {{"--help=", "x"}, "--help="},
      {{"--out"}, "--out without a value"},
      {{"--out="}, "--out without a value"},
      {{"--out=", "DIR"}, "--out without a value"},
      {{"--out", ""}, "--out without a value"},
      {{"--out", "--png", "x"}, "--out without a value"},
      {{"--out", "--", "x"}, "--out without a value"},
      {{"--sheet="}, "--sheet without a value"},
      // Names match exactly, with or without a value.
      {{"--OUT=x"}, "--OUT=x"},
      {{"--ou=x"}, "--ou=x"},
      {{"--=x"}, "--=x"},
      // Whatever came before, --help among it.
      {{"--out", "D", "--bogus"}, "--bogus"},
      {{"--help", "--out"}, "--out without a value"},
  };
  for (const auto& [words, text] : cases) ExpectRefused(ValueTable, words, text);
}

class TextConsole final : public Console {
 public:
  void Write(std::string_view text) override { Text += text; }
  std::string Text;
};

TEST(ShowLongOptions, NamesEachValueInOneColumn) {
  TextConsole console;
  ShowLongOptions(console, ValueTable);
  EXPECT_EQ(console.Text,
            "   --help       Show this Text\r\n"
            "   --out=DIR    Write into DIR\r\n"
            "   --sheet[=C]  Write one Sheet\r\n"
            "   --png        Use PNG-Files\r\n");
}

}  // namespace
