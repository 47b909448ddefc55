#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/Failures.h"
#include "frontend/RunProgram.h"
#include "support/ScriptedScreen.h"
#include "support/TestFiles.h"

namespace {

// Records what the program writes, and acts out Ctrl-C: once the output so
// far ends with the trigger, the next write throws BreakRequested, as Print
// does once the key was pressed.
template <typename Failure = BreakRequested>
class BreakingConsole final : public Console {
 public:
  explicit BreakingConsole(std::string trigger, Failure failure = {})
      : Trigger(std::move(trigger)), Thrown(std::move(failure)) {}

  void Write(std::string_view text) override {
    if (!Broken && Text.ends_with(Trigger)) {
      Broken = true;
      throw Thrown;
    }
    Text += text;
  }

  std::string Text;

 private:
  std::string Trigger;
  Failure Thrown;
  bool Broken = false;
};

const std::string Banner = "\rGlimmet 1.0 for XCOM1/2 by J.Norrow\r\n\r\n";

// Keeps every write apart.
class RecordingConsole final : public Console {
 public:
  void Write(std::string_view text) override { Writes.emplace_back(text); }
  std::vector<std::string> Writes;
};

// A progress text goes out in one write before its work, "Done." with its
// line end in one after it, and an error line in one.
TEST(RunProgram, EachTextIsOneWrite) {
  TempFolder folder;
  WriteFileBytes(folder / "SPRITES.pck", {0, 1, 255, 0, 2, 255});
  WriteFileBytes(folder / "SPRITES.tab", {0, 0, 3, 0});
  RecordingConsole extract;
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  EXPECT_EQ(RunProgram({"x", folder / "SPRITES"}, extract, pc), 0);
  EXPECT_EQ(extract.Writes, (std::vector<std::string>{Banner, "Writing " + (folder / "SPRIT001.bmp") + " ... ",
                                                      "Done.\r\n", "Writing " + (folder / "SPRIT002.bmp") + " ... ",
                                                      "Done.\r\n"}));

  RecordingConsole refused;
  EXPECT_EQ(RunProgram({"e", folder / "SPRITES", "3"}, refused, pc), 5);
  ASSERT_GE(refused.Writes.size(), 4u);
  EXPECT_EQ(refused.Writes[1], "Writing " + (folder / "SPRITES.bmp") + " ... ");
  EXPECT_EQ(refused.Writes.end()[-2], "Error 5: Number 3 not found \r\n");
  EXPECT_EQ(refused.Writes.back(), folder / "SPRITES.pck holds 2 pictures.\r\n");
}

TEST(RunProgram, CtrlCStopsExtractionBetweenPictures) {
  TempFolder folder;
  WriteFileBytes(folder / "SPRITES.pck", {0, 1, 255, 0, 2, 255});
  WriteFileBytes(folder / "SPRITES.tab", {0, 0, 3, 0});
  BreakingConsole console("Done.\r\n");
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  EXPECT_EQ(RunProgram({"x", folder / "SPRITES"}, console, pc), 255);
  const std::string first = "Writing " + (folder / "SPRIT001.bmp") + " ... Done.\r\n";
  EXPECT_EQ(console.Text, Banner + first + "^C\r\n");
  EXPECT_TRUE(PathExists(folder / "SPRIT001.bmp"));
  EXPECT_FALSE(PathExists(folder / "SPRIT002.bmp"));
}

// Nothing but the program's own failures should reach the entry point; if
// something else does, the run still ends with a runtime error line.
TEST(RunProgram, AnyOtherFailureEndsAsARuntimeError) {
  TempFolder folder;
  WriteFileBytes(folder / "SPRITES.pck", {0, 1, 255, 0, 2, 255});
  WriteFileBytes(folder / "SPRITES.tab", {0, 0, 3, 0});
  BreakingConsole console("Done.\r\n", std::runtime_error("out of something"));
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  EXPECT_EQ(RunProgram({"x", folder / "SPRITES"}, console, pc), 199);
  EXPECT_EQ(console.Text, Banner + "Writing " + (folder / "SPRIT001.bmp") + " ... Done.\r\n" +
                              "Runtime error 199 at run out of something.\r\n");
}

TEST(RunProgram, CtrlCWhileANumberedErrorIsPrinted) {
  BreakingConsole console(" Options :\r\n");
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  EXPECT_EQ(RunProgram({"-3"}, console, pc), 255);
  EXPECT_EQ(console.Text, Banner + " GLIMMET.EXE [Option] [Command] PCK-File [Number [BMP-File]]\r\n\r\n Options :\r\n^C\r\n");
}

// The window shows the colours of a palette file at the DAC's 6 bits: each
// value divided by 4, rounded down.
TEST(RunProgram, TheWindowShowsTheColoursOfAPaletteFile) {
  TempFolder folder;
  WriteFileBytes(folder / "SPRITES.pck", {0, 1, 255});
  std::string jasc = "JASC-PAL\n0100\n256\n";
  for (int i = 0; i < 256; ++i) jasc += std::to_string(i) + " " + std::to_string(255 - i) + " 3\n";
  WriteFileBytes(folder / "OWN.pal", Bytes(jasc.begin(), jasc.end()));
  RecordingConsole console;
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  ASSERT_EQ(RunProgram({"--palette=" + (folder / "OWN.pal"), "v", folder / "SPRITES"}, console, pc), 0);
  ASSERT_EQ(screen.SeenColours.size(), 1u);
  for (std::size_t i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(screen.SeenColours[0][3 * i], i / 4);
    EXPECT_EQ(screen.SeenColours[0][3 * i + 1], (255 - i) / 4);
    EXPECT_EQ(screen.SeenColours[0][3 * i + 2], 0);
  }
}

}  // namespace
