/*
 * Checks how the program reads its command line, by running it on sprite sets in temporary folders
 * and comparing its output, its exit status and the files left behind. Three tables of cases feed
 * three parameterised tests: error lines, long options, and the ways to write a picture number.
 * Each test run fills a folder of its own before it starts the program, so cases share only
 * constants and can run in any order. Expected texts in the tables leave out the banner, which the
 * tests put in front.
 */
#include <gtest/gtest.h>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"

namespace {

// Compared with the whole listing of a folder, so a leftover BMP file fails a test just as a
// missing set file does.
const std::vector<std::string> SetOnly = {"SPRITES.pck", "SPRITES.tab"};

// Pictures 1 to 12 are one row of the colour of their number; picture 13 has
// a pixel below the 62 rows a BMP file can take.
void WriteThirteenPictures(const TempFolder& folder) {
  // Pictures count from 1, so codes[0] is picture 1. As colour and number agree, the bytes of a
  // written BMP file tell which picture was taken.
  std::vector<Bytes> codes;
  for (std::uint8_t k = 1; k <= 12; ++k) codes.push_back(SolidPicture(1, k));
  // Has to stay last: the tables expect a count of 13, damage at 13 and nothing at 14.
  codes.push_back({70, 5, 255});
  WriteSpriteSet(folder / "SPRITES", codes);
}

TEST(CommandLine, EmptyCommandLineShowsTheUsageText) {
  TempFolder folder;
  WriteThirteenPictures(folder);
  const GlimmetRun run = RunGlimmet(folder.Path(), {});
  EXPECT_EQ(run.Stdout, BannerText + UsageText);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Stderr, "");
}

// In each row of the table Status equals the number given to ErrorExit, so a new row has to change
// both together.
struct ErrorCase {
  const char* Name;
  std::vector<std::string> Arguments;
  std::string Expected;  // after the banner
  int Status;
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside the type;
// without it a failure shows the struct's raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.Name; }

class NumberedErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(NumberedErrors, PrintUsageAndErrorLineAndChangeNothing) {
  TempFolder folder;
  WriteThirteenPictures(folder);
  const GlimmetRun run = RunGlimmet(folder.Path(), GetParam().Arguments);
  EXPECT_EQ(run.Stdout, BannerText + GetParam().Expected);
  EXPECT_EQ(run.Status, GetParam().Status);
  // Also holds for the rows that expect the "Writing" text: the run announces the BMP file, then
  // fails and leaves none.
  EXPECT_EQ(ListFiles(folder.Path()), SetOnly);
}

const std::string Writing = "Writing SPRITES.bmp ... ";

// The rows pin the order of the checks. A missing PCK file comes before a malformed number: "e
// MISSING 3x" gives error 1, not 4. A malformed number comes before the "Writing" text, while a
// number out of range or a damaged picture comes after it. Options count only ahead of the
// command, so in "x -2 SPRITES" the -2 is the file name.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberedErrors,
    testing::Values(
        ErrorCase{"CommandAloneHasNoPckFile", {"x"}, ErrorExit(1, "File .pck not found."), 1},
        ErrorCase{"OptionAloneHasNoPckFile", {"-1"}, ErrorExit(1, "File .pck not found."), 1},
        ErrorCase{"MissingPckFile", {"e", "MISSING", "2"}, ErrorExit(1, "File MISSING.pck not found."), 1},
        ErrorCase{"OptionAfterCommandIsThePckFile", {"x", "-2", "SPRITES"}, ErrorExit(1, "File -2.pck not found."), 1},
        ErrorCase{"NameOfOnlyAnExtension", {"x", ".PCK"}, ErrorExit(1, "File .pck not found."), 1},
        ErrorCase{"PckFileFoundBeforeNumberIsJudged", {"e", "MISSING", "3x"},
                  ErrorExit(1, "File MISSING.pck not found."), 1},
        ErrorCase{"UnknownOption", {"-3", "SPRITES"}, ErrorExit(2, "Unknown Option -3"), 2},
        ErrorCase{"DashAlone", {"-", "SPRITES"}, ErrorExit(2, "Unknown Option -"), 2},
        ErrorCase{"OptionWithMore", {"-12", "x", "SPRITES"}, ErrorExit(2, "Unknown Option -12"), 2},
        ErrorCase{"UnknownLongOption", {"--bogus", "x", "SPRITES"}, ErrorExit(2, "Unknown Option --bogus"), 2},
        ErrorCase{"DashDashAlone", {"--", "SPRITES"}, ErrorExit(2, "Unknown Option --"), 2},
        ErrorCase{"UnknownLongOptionAfterHelp", {"--help", "--HELP"}, ErrorExit(2, "Unknown Option --HELP"), 2},
        ErrorCase{"LongOptionAfterTheOptionIsThePckFile", {"-2", "--help"},
                  ErrorExit(1, "File --help.pck not found.") + LongOptionsFirstText, 1},
        ErrorCase{"LongOptionAfterTheCommandIsThePckFile", {"x", "--version"},
                  ErrorExit(1, "File --version.pck not found.") + LongOptionsFirstText, 1},
        ErrorCase{"UnknownCommand", {"q", "SPRITES"}, ErrorExit(3, "Unknown Command q"), 3},
        ErrorCase{"OneLetterPckFileIsTakenForACommand", {"a"}, ErrorExit(3, "Unknown Command a"), 3},
        ErrorCase{"UnknownCommandAfterOption", {"-2", "?", "SPRITES"}, ErrorExit(3, "Unknown Command ?"), 3},
        ErrorCase{"BmpFileWhereNumberBelongs", {"e", "SPRITES", "PIC.BMP"}, ErrorExit(4, "PIC.BMP isn`t a Number "), 4},
        ErrorCase{"ReplaceChecksNumberBeforeReading", {"r", "SPRITES", "3x", "PIC"},
                  ErrorExit(4, "3x isn`t a Number "), 4},
        ErrorCase{"NumberAboveCount", {"e", "SPRITES", "14"},
                  Writing + ErrorExit(5, "Number 14 not found ") + PictureCountText("SPRITES", 13), 5},
        ErrorCase{"NumberZero", {"e", "SPRITES", "0"},
                  Writing + ErrorExit(5, "Number 0 not found ") + PictureCountText("SPRITES", 13), 5},
        ErrorCase{"DamagedPicture", {"e", "SPRITES", "13"},
                  Writing + ErrorExit(10, "Picture 13 is damaged") + CheckTabHintText("SPRITES"), 10}),
    CaseName());

// Needs no status field: every case ends with 0.
struct LongOptionCase {
  const char* Name;
  std::vector<std::string> Arguments;
  std::string Expected;  // after the banner
};
void PrintTo(const LongOptionCase& c, std::ostream* os) { *os << c.Name; }

class LongOptions : public testing::TestWithParam<LongOptionCase> {};

// The usage text, a line per long option, and where long options go.
const std::string HelpText = UsageText + LongOptionsText + LongOptionsFirstText;

// --help and --version end the run at once: the words after them are not
// read, and no file is.
TEST_P(LongOptions, PrintTheirTextAndReadNoFile) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SPRITES", {SolidPicture(1, 1), SolidPicture(1, 2)});
  const GlimmetRun run = RunGlimmet(folder.Path(), GetParam().Arguments);
  EXPECT_EQ(run.Stdout, BannerText + GetParam().Expected);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(ListFiles(folder.Path()), SetOnly);
  // The listing compares names only; the bytes show that neither file was rewritten in place.
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.pck"), set.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.tab"), set.Tab);
}

// The commands after the options would write BMP files if they ran, which the listing would show.
// Version expects an empty text because the banner is its whole output.
INSTANTIATE_TEST_SUITE_P(
    Table, LongOptions,
    testing::Values(LongOptionCase{"Help", {"--help"}, HelpText},
                    LongOptionCase{"Version", {"--version"}, ""},
                    LongOptionCase{"HelpBeforeACommand", {"--help", "x", "SPRITES"}, HelpText},
                    LongOptionCase{"VersionBeforeACommand", {"--version", "e", "SPRITES", "2", "PIC"}, ""},
                    LongOptionCase{"HelpOverVersionInAnyOrder", {"--version", "--help", "r", "SPRITES"}, HelpText},
                    LongOptionCase{"RepeatedVersion", {"--version", "--version", "x", "SPRITES"}, ""}),
    CaseName());

// Error and Shown are not read when Picture is above 0, and Shown is read only for error 5.
struct NumberCase {
  const char* Name;
  std::string Number;
  int Picture;  // the picture written, or 0 when the run fails
  int Error;    // 4 or 5 when it fails
  int Shown;    // the number error 5 names
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.Name; }

class NumberParameter : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberParameter, SelectsThePictureOrFails) {
  const NumberCase& c = GetParam();
  TempFolder folder;
  WriteThirteenPictures(folder);
  const GlimmetRun run = RunGlimmet(folder.Path(), {"e", "SPRITES", c.Number, "OUT"});
  const std::string writing = "Writing OUT.bmp ... ";
  if (c.Picture > 0) {
    EXPECT_EQ(run.Stdout, BannerText + writing + "Done.\r\n");
    EXPECT_EQ(run.Status, 0);
    // The output names the file but not the picture, so only this comparison catches a wrong
    // choice.
    EXPECT_EQ(ReadFileBytes(folder / "OUT.bmp"), SolidPictureBmp(GameColours(Game::Xcom1), 1, static_cast<std::uint8_t>(c.Picture)));
  } else if (c.Error == 5) {
    // Names the number after wrapping, not as typed: "-1" is reported as 65535.
    EXPECT_EQ(run.Stdout, BannerText + writing + ErrorExit(5, "Number " + std::to_string(c.Shown) + " not found ") +
                              PictureCountText("SPRITES", 13));
    EXPECT_EQ(run.Status, 5);
    EXPECT_EQ(ListFiles(folder.Path()), SetOnly);
  } else {
    // Quotes the argument as typed, and has no "Writing" text since the number is judged first.
    EXPECT_EQ(run.Stdout, BannerText + ErrorExit(4, c.Number + " isn`t a Number "));
    EXPECT_EQ(run.Status, 4);
    EXPECT_EQ(ListFiles(folder.Path()), SetOnly);
  }
}

// A number is read as 32 bits and then cut to its low 16. 65537 is 65536 + 1 and selects picture
// 1; -65524 is -65536 + 12 and selects 12; -2147483648 leaves 0, which no picture has. Decimal
// stops at the signed limit, so 2147483648 is error 4, while hexadecimal may fill all 32 bits:
// $FFFFFFFF is accepted, becomes 65535 and fails with error 5.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberParameter,
    testing::Values(NumberCase{"Decimal", "12", 12, 0, 0}, NumberCase{"Hexadecimal", "$A", 10, 0, 0},
                    NumberCase{"HexadecimalLowerCase", "$b", 11, 0, 0}, NumberCase{"PlusSign", "+3", 3, 0, 0},
                    NumberCase{"WrapsAt65536", "65537", 1, 0, 0}, NumberCase{"NegativeWraps", "-65524", 12, 0, 0},
                    NumberCase{"HighHexadecimalWordDropped", "$FFFF0002", 2, 0, 0},
                    NumberCase{"MinusOne", "-1", 0, 5, 65535}, NumberCase{"Zero", "0", 0, 5, 0},
                    NumberCase{"LowestSigned", "-2147483648", 0, 5, 0},
                    NumberCase{"AllHexadecimalBits", "$FFFFFFFF", 0, 5, 65535},
                    NumberCase{"NegatedHexadecimal", "-$1", 0, 5, 65535},
                    NumberCase{"AboveSignedRange", "2147483648", 0, 4, 0},
                    NumberCase{"AboveSignedRangeWithPlus", "+2147483648", 0, 4, 0},
                    NumberCase{"HexadecimalOver32Bits", "$100000000", 0, 4, 0}, NumberCase{"Empty", "", 0, 4, 0},
                    NumberCase{"SignAlone", "+", 0, 4, 0}, NumberCase{"DollarAlone", "$", 0, 4, 0},
                    NumberCase{"TrailingLetter", "3x", 0, 4, 0}, NumberCase{"Blank", " 3", 0, 4, 0}),
    CaseName());

}  // namespace
