/*
 * Checks how command-line arguments become RunSettings. MakeParameterTable comes first, then
 * ReadCommandAndBaseName, which fills in palette, command and base name and returns the place of
 * the next parameter. ReadBitmapFormat and ReadNumberAndBitmap both start from that place. Most
 * tests walk a table of argument lists and trace each one, so a failure shows the arguments that
 * caused it.
 */
#include <gtest/gtest.h>

#include "base/Failures.h"
#include "frontend/CommandLine.h"

namespace {

TEST(ParameterTable, KeepsFiveWholeAndCountsAll) {
  std::vector<std::string> arguments = {"e", std::string(300, 'a'), "3", "P", "Q", "R", "S"};
  const ParameterTable table = MakeParameterTable(arguments);
  EXPECT_EQ(table.Count, 7u);
  EXPECT_EQ(Parameter(table, 2), std::string(300, 'a'));
  EXPECT_EQ(Parameter(table, 5), "Q");
  // Places count from 1. "R" is the sixth argument: it is counted, but reads as empty, just like a
  // place past the end.
  EXPECT_EQ(Parameter(table, 6), "");
  EXPECT_EQ(Parameter(MakeParameterTable({"x"}), 2), "");
}

// Next is the place after the base name, and it moves on even when the name is missing: {"x"}
// gives an empty name and 3.
struct SelectionCase {
  std::vector<std::string> Arguments;
  Game PaletteChoice;
  CommandChoice Command;
  std::string BaseName;
  std::size_t Next;
};

TEST(ReadCommandAndBaseName, TableOfCommandLines) {
  using enum CommandChoice;
  using enum Game;
  // A single character in the command's place is a command, in either case, while "xx" is already
  // a base name. An option counts only in first place, so "-2" after "x" is a base name. Only the
  // last extension of the file-name part is cut: "../a.b/C.D.E" keeps "C.D", and ".hidden" leaves
  // nothing.
  const std::vector<SelectionCase> cases = {
      {{"SPRITES"}, Xcom1, View, "SPRITES", 2},
      {{"-1", "SPRITES"}, Xcom1, View, "SPRITES", 3},
      {{"-2", "x", "A.PCK"}, Xcom2, ExtractAll, "A", 4},
      {{"X", "A"}, Xcom1, ExtractAll, "A", 3},
      {{"e", "A"}, Xcom1, ExtractOne, "A", 3},
      {{"E", "A", "1"}, Xcom1, ExtractOne, "A", 3},
      {{"r", "A"}, Xcom1, Replace, "A", 3},
      {{"R", "S"}, Xcom1, Replace, "S", 3},
      {{"V", "A"}, Xcom1, View, "A", 3},
      {{"x"}, Xcom1, ExtractAll, "", 3},
      {{"-2"}, Xcom2, View, "", 3},
      {{"xx", "A"}, Xcom1, View, "xx", 2},
      {{"x", "-2", "A"}, Xcom1, ExtractAll, "-2", 3},
      {{"x", "-3"}, Xcom1, ExtractAll, "-3", 3},
      {{"SPRITES.DAT.OLD"}, Xcom1, View, "SPRITES.DAT", 2},
      {{"../a.b/C.D.E"}, Xcom1, View, "../a.b/C.D", 2},
      {{"./C"}, Xcom1, View, "./C", 2},
      {{"v", ".hidden"}, Xcom1, View, "", 3},
      {{"v", "dir/"}, Xcom1, View, "dir/", 3},
      {{"a\\b.c"}, Xcom1, View, "a\\b", 2},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Arguments));
    RunSettings settings;
    // Starts from the palette that most cases do not expect, so they pass only if the call sets
    // Xcom1 itself when no option is given.
    settings.PaletteChoice = Game::Xcom2;
    const std::size_t next = ReadCommandAndBaseName(MakeParameterTable(c.Arguments), settings);
    EXPECT_EQ(settings.PaletteChoice, c.PaletteChoice);
    EXPECT_EQ(settings.Command, c.Command);
    EXPECT_EQ(settings.BaseName, c.BaseName);
    EXPECT_EQ(next, c.Next);
  }
}

struct RefusalCase {
  std::vector<std::string> Arguments;
  int Number;
  std::string Text;
};

TEST(ReadCommandAndBaseName, RefusesUnknownOptionsAndCommands) {
  // A first parameter that starts with "-" must be exactly "-1" or "-2", else error 2 names it. An
  // unknown single character is error 3 and is not taken as a base name, so a set with such a name
  // needs a command before it.
  const std::vector<RefusalCase> cases = {
      {{"-3"}, 2, "-3"},         {{"-", "A"}, 2, "-"},     {{"-1x", "A"}, 2, "-1x"}, {{"-21"}, 2, "-21"},
      {{"q", "A"}, 3, "q"},      {{"a"}, 3, "a"},          {{"-1", "q"}, 3, "q"},    {{"-2", "1"}, 3, "1"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Arguments));
    RunSettings settings;
    try {
      ReadCommandAndBaseName(MakeParameterTable(c.Arguments), settings);
      // ADD_FAILURE lets the loop go on, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const NumberedError& error) {
      EXPECT_EQ(static_cast<int>(error.Number), c.Number);
      EXPECT_EQ(error.Text, c.Text);
    }
  }
}

struct BitmapCase {
  std::vector<std::string> Arguments;
  std::uint32_t PictureNumber;
  std::string BitmapName;
  PictureFormat Format = PictureFormat::Bmp;
};

// The format is read before the set is opened, the number and the name
// after it, as a run reads them.
RunSettings ReadNumberedCommandLine(const std::vector<std::string>& arguments, std::uint32_t count = 10) {
  const ParameterTable table = MakeParameterTable(arguments);
  RunSettings settings;
  const std::size_t next = ReadCommandAndBaseName(table, settings);
  ReadBitmapFormat(table, next, settings);
  // The base name must already be set here, since the bitmap takes its name from it when the
  // command line gives none.
  ReadNumberAndBitmap(table, next, count, settings.BaseName, settings);
  return settings;
}

TEST(ReadNumberAndBitmap, TableOfCommandLines) {
  using enum PictureFormat;
  // Without a number the picture is 1, and "$10" is hexadecimal, 16. The BMP-File counts only as
  // the last parameter: with "X" after "P", the name falls back to "S.bmp". The extension is
  // always written anew in lower case.
  const std::vector<BitmapCase> cases = {
      {{"e", "S"}, 1, "S.bmp"},
      {{"e", "S.PCK", "3"}, 3, "S.bmp"},
      {{"e", "S", "3", "P.X"}, 3, "P.bmp"},
      {{"-2", "e", "S", "$10", "P"}, 16, "P.bmp"},
      {{"-2", "e", "S", "3", "P", "X"}, 3, "S.bmp"},
      {{"e", "S", "3", "P", "X"}, 3, "S.bmp"},
      {{"e", "S", "3", "P", "X", "Y", "Z"}, 3, "S.bmp"},
      {{"e", "d.x/S.PCK", "2", "d.y/P.Q.R"}, 2, "d.y/P.Q.bmp"},
      {{"r", "S", "0", "P"}, 0, "P.bmp"},
      {{"e", "S", "3", ".BMP"}, 3, ".bmp"},
      // A BMP-File ending in ".png", in any case, is a PNG file.
      {{"e", "S", "3", "soldier.png"}, 3, "soldier.png", Png},
      {{"r", "S", "3", "soldier.PnG"}, 3, "soldier.png", Png},
      {{"r", "S", "3", "a.bmp.png"}, 3, "a.bmp.png", Png},
      {{"r", "S", "3", ".png"}, 3, ".png", Png},
      // Only the extension of the file-name part, and only a BMP-File that is read.
      {{"r", "S", "3", "pics.png/soldier"}, 3, "pics.png/soldier.bmp"},
      {{"r", "S", "3", "soldier.png.bmp"}, 3, "soldier.png.bmp"},
      {{"r", "S", "3", "soldier.pngx"}, 3, "soldier.bmp"},
      {{"r", "S", "3", "soldier.png", "X"}, 3, "S.bmp"},
      {{"e", "S.png"}, 1, "S.bmp"},
  };
  for (const BitmapCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Arguments));
    const RunSettings settings = ReadNumberedCommandLine(c.Arguments);
    EXPECT_EQ(settings.PictureNumber, c.PictureNumber);
    EXPECT_EQ(settings.BitmapName, c.BitmapName);
    EXPECT_EQ(settings.Format, c.Format);
  }
}

// In a set of more than 65,535 pictures a number from 1 up is taken as it
// stands, past the last picture too; elsewhere, and for 0 and the negative
// numbers, it is still taken modulo 65536.
TEST(ReadNumberAndBitmap, NumbersBeyondSixteenBitsInALargeSet) {
  struct Case {
    std::string Number;
    std::uint32_t Count;
    std::uint32_t PictureNumber;
  };
  // The limit lies between 65,535 and 65,536 pictures: "65536" stays whole in the larger set and
  // wraps to 0 in the smaller. 134090 wraps to 134090 - 2 * 65536 = 3018, and -1 becomes 65535
  // even in a large set.
  const std::vector<Case> cases = {
      {"65536", 65536, 65536}, {"65536", 65535, 0},    {"134090", 200000, 134090}, {"134090", 134089, 134090},
      {"-1", 200000, 65535},   {"0", 200000, 0},       {"$10000", 70000, 65536},   {"65537", 3, 1},
      {"3", 200000, 3},        {"-65536", 70000, 0},    {"70001", 70000, 70001},    {"134090", 65535, 3018},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Number + " of " + std::to_string(c.Count));
    EXPECT_EQ(ReadNumberedCommandLine({"e", "S", c.Number, "P"}, c.Count).PictureNumber, c.PictureNumber);
  }
}

TEST(ReadNumberAndBitmap, RefusesANumberThatIsNone) {
  // The whole text must be a number, so "3x" is refused. An empty parameter is refused too, unlike
  // one left out, which means picture 1.
  for (const std::string number : {"PIC.BMP", "", "3x"}) {
    const ParameterTable table = MakeParameterTable({"e", "S", number, "P"});
    RunSettings settings;
    const std::size_t next = ReadCommandAndBaseName(table, settings);
    try {
      ReadNumberAndBitmap(table, next, 10, settings.BaseName, settings);
      ADD_FAILURE() << "accepted " << number;
    } catch (const NumberedError& error) {
      EXPECT_EQ(error.Number, ErrorNumber::NotANumber);
      EXPECT_EQ(error.Text, number);
    }
  }
}

}  // namespace
