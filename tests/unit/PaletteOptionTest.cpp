// A --palette value turned into a palette: the file found as FILE or as
// FILE:K, and each refusal in the program's words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Failures.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/PaletteFile.h"
#include "frontend/Messages.h"
#include "frontend/PaletteOption.h"
#include "support/TestFiles.h"

namespace {

// Five game palettes: the XCOM1 table at 1, XCOM2 at 3, each block with its
// six bytes more.
Bytes FivePalettes() {
  Bytes file;
  for (std::size_t b = 0; b < 5; ++b) {
    const GamePalette& table = b == 3 ? Xcom2Palette : Xcom1Palette;
    // Blocks 1 and 3 carry a game table as it is. The others get a ramp kept in 0 to 63 and
    // shifted by b, so a read of the wrong block cannot pass for a game palette.
    for (std::size_t v = 0; v < table.size(); ++v)
      file.push_back(b == 1 || b == 3 ? table[v] : static_cast<std::uint8_t>((v + b) % 64));
    file.insert(file.end(), 6, 0xEE);
  }
  return file;
}

Bytes JascText(std::size_t colours, const std::string& tenth = "") {
  std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(colours) + "\r\n";
  for (std::size_t i = 0; i < colours; ++i) text += (i == 6 && !tenth.empty() ? tenth : "1 2 3") + "\r\n";
  return Bytes(text.begin(), text.end());
}

// Each test gets a fixture object of its own, so both files are written anew and a test may add
// files to Folder without touching the next.
class PaletteOption : public testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(Folder / "PALETTES.DAT", FivePalettes());
    WriteFileBytes(Folder / "XCOM2.PAL", EncodeJascPalette(GameColours(Game::Xcom2)));
  }

  // The message of the numbered error that reading value ends with.
  std::string Refusal(const std::string& value, ErrorNumber number = ErrorNumber::PaletteRefused) {
    try {
      ReadPaletteOption(Folder / value);
    } catch (const NumberedError& error) {
      EXPECT_EQ(error.Number, number) << value;
      return ErrorMessage(error.Number, error.Text);
    }
    // Reached only when nothing was thrown. The failure is recorded without ending the test, so a
    // loop over several values still tries the rest.
    ADD_FAILURE() << value << " was read";
    return "";
  }

  TempFolder Folder;
};

TEST_F(PaletteOption, FindsTheFileOrPaletteKOfIt) {
  EXPECT_EQ(ReadPaletteOption(Folder / "XCOM2.PAL"), GameColours(Game::Xcom2));
  // Names are found as every file is, case ignored where they do not exist as written.
  EXPECT_EQ(ReadPaletteOption(Folder / "xcom2.pal"), GameColours(Game::Xcom2));
  EXPECT_EQ(ReadPaletteOption(Folder / "PALETTES.DAT:1"), GameColours(Game::Xcom1));
  // K counts from 0, so :3 is the fourth block. The name before the colon is matched with case
  // ignored, too.
  EXPECT_EQ(ReadPaletteOption(Folder / "palettes.dat:3"), GameColours(Game::Xcom2));
  EXPECT_EQ(ReadPaletteOption(Folder / "PALETTES.DAT:0003"), GameColours(Game::Xcom2));
  // A file of one palette takes :0 as well as no number.
  EXPECT_EQ(ReadPaletteOption(Folder / "XCOM2.PAL:0"), GameColours(Game::Xcom2));
}

// FILE:K is only read as palette K of FILE when FILE:K is no file itself.
TEST_F(PaletteOption, AFileNamedWithTheColonWins) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows a colon after a file name names a stream of that file, not a file";
#endif
  // This file holds the XCOM2 colours while palette 1 of PALETTES.DAT is the XCOM1 table, so the
  // result shows which of the two was read.
  WriteFileBytes(Folder / "PALETTES.DAT:1", EncodeAdobeColourTable(GameColours(Game::Xcom2)));
  EXPECT_EQ(ReadPaletteOption(Folder / "PALETTES.DAT:1"), GameColours(Game::Xcom2));
}

TEST_F(PaletteOption, NoFileIsError1ForTheWholeValue) {
  // Only digits after the colon make a K; otherwise the whole value is the file name looked for. A
  // folder does not count as a file.
  const std::vector<std::string> values = {"NONE.pal", "NONE.pal:1", "PALETTES.DAT:", "PALETTES.DAT:x", "PALETTES.DAT:-1",
                                           "PALETTES.DAT:1:2", "sub"};
  std::filesystem::create_directory(Folder / "sub");
  for (const std::string& value : values)
    EXPECT_EQ(Refusal(value, ErrorNumber::FileNotFound), "File " + (Folder / value) + " not found.");
}

TEST_F(PaletteOption, RefusalsSayWhy) {
  WriteFileBytes(Folder / "notes.txt", {'H', 'i', '\n'});
  WriteFileBytes(Folder / "short.pal", JascText(255));
  WriteFileBytes(Folder / "one.pal", JascText(1));
  WriteFileBytes(Folder / "typo.pal", JascText(256, "1 2 O3"));
  WriteFileBytes(Folder / "cut.pal", {'R', 'I', 'F', 'F', 8, 0, 0, 0, 'P', 'A', 'L', ' '});
  const std::string at = Folder.Path() + "/";
  // The last number is 2^64 behind a leading zero: wrapped to 64 bits it would be 0 and name a
  // real palette. The message repeats the digits as given.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"notes.txt", "notes.txt is no palette file."},
      {"short.pal", "short.pal holds 255 colours: a palette needs 256."},
      {"one.pal", "one.pal holds 1 colour: a palette needs 256."},
      {"typo.pal", "typo.pal is damaged at line 10."},
      {"cut.pal", "cut.pal is damaged."},
      {"XCOM2.PAL:1", "XCOM2.PAL holds 1 palette; there is no :1."},
      {"PALETTES.DAT", "PALETTES.DAT holds 5 palettes: say which, from " + at + "PALETTES.DAT:0 to " + at +
                           "PALETTES.DAT:4."},
      {"PALETTES.DAT:5", "PALETTES.DAT holds 5 palettes, :0 to :4; there is no :5."},
      {"PALETTES.DAT:018446744073709551616", "PALETTES.DAT holds 5 palettes, :0 to :4; there is no :018446744073709551616."},
  };
  for (const auto& [value, message] : cases) EXPECT_EQ(Refusal(value), at + message);
}

}  // namespace
