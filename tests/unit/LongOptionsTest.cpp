#include <gtest/gtest.h>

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
    EXPECT_EQ(ReadLongOptions(c.Words, settings), c.Count);
    EXPECT_EQ(settings.ShowHelp, c.Help);
    EXPECT_EQ(settings.ShowVersion, c.Version);
    EXPECT_EQ(settings.Format, c.Format);
  }
}

TEST(ReadLongOptions, RefusesAnyOtherWordWithTwoDashes) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--"}, "--"},
      {{"--", "x", "SPRITES"}, "--"},
      {{"--HELP"}, "--HELP"},
      {{"--help=1"}, "--help=1"},
      {{"---help"}, "---help"},
      {{"--hel"}, "--hel"},
      {{"--help", "--bogus", "--version"}, "--bogus"},
  };
  for (const auto& [words, text] : cases) {
    SCOPED_TRACE(testing::PrintToString(words));
    RunSettings settings;
    try {
      ReadLongOptions(words, settings);
      ADD_FAILURE() << "accepted";
    } catch (const NumberedError& error) {
      EXPECT_EQ(error.Number, ErrorNumber::UnknownOption);
      EXPECT_EQ(error.Text, text);
    }
  }
}

// Each entry of the table is a long option of its own, reached by its name,
// and has a line in the help text.
TEST(LongOptions, EveryEntryIsReadAndShown) {
  std::set<std::string_view> names;
  for (const LongOption& option : LongOptions()) {
    SCOPED_TRACE(option.Name);
    EXPECT_TRUE(option.Name.starts_with("--"));
    EXPECT_GT(option.Name.size(), 2u);
    EXPECT_FALSE(option.Help.empty());
    EXPECT_TRUE(names.insert(option.Name).second) << "twice in the table";
    RunSettings settings;
    EXPECT_EQ(ReadLongOptions({std::string(option.Name), "x"}, settings), 1u);
  }
}

}  // namespace
