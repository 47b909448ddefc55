/*
 * Drives an emulated PC through its ports, video memory, BIOS data area and mode and keyboard
 * services, and checks what a program running on it would see. Tests build a ScriptedScreen first
 * and hand it to the EmulatedPc, so the screen outlives the machine and can be asked afterwards
 * what it was shown. DAC bytes go in through the index and data ports and are read back through
 * Dac(). Keys pass through a ring buffer that is itself visible as BIOS words. The last tests take
 * the same memory and DAC on to 32-bit screen colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/BreakRequest.h"
#include "pc/EmulatedPc.h"
#include "pc/ScreenColours.h"
#include "support/BreakFlag.h"
#include "support/ScriptedScreen.h"

namespace {

// The DAC is one flat array with three bytes to an entry, so entry 254 is bytes 762 to 764. The
// copy into a vector lets a whole entry be compared at once.
std::vector<std::uint8_t> DacEntry(const EmulatedPc& pc, int entry) {
  return {pc.Dac()[entry * 3], pc.Dac()[entry * 3 + 1], pc.Dac()[entry * 3 + 2]};
}

TEST(EmulatedPcDac, TakesRedGreenBlueAndMovesOnAfterEveryThirdByteWrappingAfter255) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  pc.Out(DacWriteIndexPort, 254);
  // Eleven bytes fill entries 254, 255 and 0 and leave two over for entry 1, which shows both the
  // wrap after 255 and a write stopped before its blue.
  for (std::uint8_t value : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) pc.Out(DacDataPort, value);
  EXPECT_EQ(DacEntry(pc, 254), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(DacEntry(pc, 255), (std::vector<std::uint8_t>{4, 5, 6}));
  EXPECT_EQ(DacEntry(pc, 0), (std::vector<std::uint8_t>{7, 8, 9}));
  // Red and green of entry 1 wait for their blue.
  EXPECT_EQ(DacEntry(pc, 1), (std::vector<std::uint8_t>{0, 0, 0}));
  pc.Out(DacDataPort, 12);
  EXPECT_EQ(DacEntry(pc, 1), (std::vector<std::uint8_t>{10, 11, 12}));
}

TEST(EmulatedPcDac, NewWriteIndexDropsAHalfWrittenEntryAndOnlySixBitsCount) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  pc.Out(DacWriteIndexPort, 7);
  pc.Out(DacDataPort, 60);
  // Setting the index again must also restart the count of three. Otherwise the 60 still waiting
  // would shift the next bytes by one colour.
  pc.Out(DacWriteIndexPort, 9);
  // Only the low six bits are kept: 0xFF becomes 63, 0x40 becomes 0 and 0x3F stays 63.
  for (std::uint8_t value : {0xFF, 0x40, 0x3F}) pc.Out(DacDataPort, value);
  EXPECT_EQ(DacEntry(pc, 7), (std::vector<std::uint8_t>{0, 0, 0}));
  EXPECT_EQ(DacEntry(pc, 9), (std::vector<std::uint8_t>{63, 0, 63}));
}

TEST(EmulatedPcPorts, RetraceBitGoesOnAndOff) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  bool seenOn = false;
  bool seenOffAfterOn = false;
  // Four reads are enough for a bit that changes on every read, whichever state it starts in: off,
  // on, off needs three.
  for (int read = 0; read < 4; ++read) {
    const bool on = (pc.In(InputStatusPort) & VerticalRetraceBit) != 0;
    // This is tested before seenOn takes in the current read, so an off counts only when an
    // earlier read was on.
    if (seenOn && !on) seenOffAfterOn = true;
    seenOn = seenOn || on;
  }
  EXPECT_TRUE(seenOffAfterOn);
}

// Video memory is made when it is first written: until then it reads as 0,
// and afterwards both views show what was written.
TEST(EmulatedPcModes, VideoMemoryReadsZeroUntilWritten) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  // The const reference picks the const VideoMemory(), so the first check reads without asking for
  // the writable view.
  const EmulatedPc& seen = pc;
  EXPECT_TRUE(std::all_of(seen.VideoMemory().begin(), seen.VideoMemory().end(), [](std::uint8_t b) { return b == 0; }));
  pc.VideoMemory()[VideoMemorySize - 1] = 200;
  EXPECT_EQ(seen.VideoMemory()[VideoMemorySize - 1], 200);
  EXPECT_EQ(seen.VideoMemory()[0], 0);
}

TEST(EmulatedPcModes, GraphicsModeClearsVideoMemoryLoadsDefaultColoursAndOpensTheScreen) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  // Memory and DAC entry 0 are dirtied first, so the zeros expected below can only come from the
  // mode change.
  std::fill(pc.VideoMemory().begin(), pc.VideoMemory().end(), 7);
  pc.Out(DacWriteIndexPort, 0);
  for (int i = 0; i < 3; ++i) pc.Out(DacDataPort, 33);

  pc.SetModeService(GraphicsMode);
  EXPECT_EQ(screen.Opens, 1);
  EXPECT_EQ(pc.VideoMode(), GraphicsMode);
  EXPECT_TRUE(std::all_of(pc.VideoMemory().begin(), pc.VideoMemory().end(), [](std::uint8_t b) { return b == 0; }));
  struct Known {
    int Entry;
    std::vector<std::uint8_t> Colour;
  };
  for (const Known& known : {Known{0, {0, 0, 0}}, Known{1, {0, 0, 42}}, Known{6, {42, 21, 0}}, Known{15, {63, 63, 63}},
                             Known{16, {0, 0, 0}}, Known{31, {63, 63, 63}}, Known{32, {0, 0, 63}},
                             Known{40, {63, 0, 0}}, Known{48, {0, 63, 0}}, Known{55, {0, 16, 63}},
                             Known{56, {31, 31, 63}}, Known{104, {0, 0, 28}}, Known{247, {11, 12, 16}},
                             Known{248, {0, 0, 0}}}) {
    EXPECT_EQ(DacEntry(pc, known.Entry), known.Colour) << "entry " << known.Entry;
  }

  pc.SetModeService(TextMode);
  EXPECT_EQ(screen.Closes, 1);
  EXPECT_EQ(pc.VideoMode(), TextMode);
}

TEST(EmulatedPcKeyboard, KeysComeOutInOrderAndCheckingTakesNothing) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  EXPECT_FALSE(pc.CheckKeyService().has_value());
  pc.TypeKey('a', 0x1E);
  pc.TypeKey(0, 0x48);
  // A key is one word with the scan code in the high byte and the character in the low one: 0x1E
  // and 'a' (0x61) give 0x1E61. A key without a character keeps a low byte of 0, as 0x4800 does.
  EXPECT_EQ(pc.CheckKeyService(), 0x1E61);
  EXPECT_EQ(pc.CheckKeyService(), 0x1E61);
  EXPECT_EQ(pc.ReadKeyService(), 0x1E61);
  EXPECT_EQ(pc.ReadKeyService(), 0x4800);
  EXPECT_FALSE(pc.CheckKeyService().has_value());
  EXPECT_TRUE(screen.Seen.empty()) << "keys in the buffer need no wait";
}

TEST(EmulatedPcKeyboard, BufferLivesInTheBiosDataAreaHoldsFifteenKeysAndWraps) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  EXPECT_EQ(pc.ReadBiosWord(KeyboardHeadWord), KeyboardBufferStart);
  EXPECT_EQ(pc.ReadBiosWord(KeyboardTailWord), KeyboardBufferStart);
  pc.TypeKey('x', 0x2D);
  EXPECT_EQ(pc.ReadBiosWord(KeyboardBufferStart), 0x2D78);
  EXPECT_EQ(pc.ReadBiosWord(KeyboardTailWord), KeyboardBufferStart + 2);
  // Taking the key moves the head one word past the start, so the fill below does not begin at the
  // start of the buffer and has to go round its end.
  pc.ReadKeyService();

  for (std::uint8_t k = 1; k <= 16; ++k) pc.TypeKey(k, k);
  // Each key was typed with the same value for character and scan code, so key 3 comes back as
  // 0x0303 and a lost or swapped key shows by its number.
  for (std::uint8_t k = 1; k <= 15; ++k) EXPECT_EQ(pc.ReadKeyService(), k | (k << 8)) << "key " << int{k};
  EXPECT_FALSE(pc.CheckKeyService().has_value()) << "the 16th key did not fit";
  const std::uint16_t head = pc.ReadBiosWord(KeyboardHeadWord);
  // KeyboardBufferEnd is the first address past the buffer, so a head that reaches it must already
  // have gone back to the start.
  EXPECT_GE(head, KeyboardBufferStart);
  EXPECT_LT(head, KeyboardBufferEnd);
}

TEST(EmulatedPcKeyboard, ReadWaitsForTheScreenWhenTheBufferIsEmpty) {
  ScriptedScreen screen;
  // The script supplies the key only once the machine waits on the screen, so the read starts with
  // an empty buffer and still returns 0x1071.
  screen.Script = {{ScriptedScreen::Act::Key, 'q', 0x10}};
  EmulatedPc pc(screen);
  pc.VideoMemory()[5] = 9;
  EXPECT_EQ(pc.ReadKeyService(), 0x1071);
  ASSERT_EQ(screen.Seen.size(), 1u);
  EXPECT_EQ(screen.Seen[0][5], 9) << "the screen was shown as it is while waiting";
}

using EmulatedPcBreak = PressesCtrlC;

TEST_F(EmulatedPcBreak, CtrlBreakEmptiesTheBufferStoresWordZeroAndRaisesTheFlag) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  pc.TypeKey('a', 0x1E);
  pc.TypeKey('b', 0x30);
  pc.CtrlBreak();
  // The first word read is the stored 0, not 0x1E61, so both typed keys are gone; the next check
  // finds nothing behind it.
  EXPECT_EQ(pc.ReadKeyService(), 0);
  EXPECT_FALSE(pc.CheckKeyService().has_value());
  EXPECT_TRUE(BreakRequestPending());
}

TEST(ScreenColours, SixBitValuesScaleRoundedToEightBits) {
  struct Case {
    std::uint8_t Dac;
    std::uint8_t Shown;
  };
  // The scale is value * 255 / 63, rounded to nearest: 31 gives 125.48 and so 125, 32 gives 129.52
  // and so 130. Multiplying by 4 would stop at 252 and never reach full white.
  for (const Case& c : {Case{0, 0}, Case{1, 4}, Case{2, 8}, Case{21, 85}, Case{31, 125}, Case{32, 130},
                        Case{42, 170}, Case{62, 251}, Case{63, 255}}) {
    EXPECT_EQ(DacIntensity(c.Dac), c.Shown) << "DAC value " << int{c.Dac};
  }
}

TEST(ScreenColours, EachPixelShowsItsDacEntryAsRedGreenBlue) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  pc.Out(DacWriteIndexPort, 200);
  for (std::uint8_t value : {63, 21, 1}) pc.Out(DacDataPort, value);
  pc.VideoMemory()[VideoMemorySize - 1] = 200;
  std::vector<std::uint32_t> colours(VideoMemorySize);
  ScreenColours(pc.VideoMemory(), pc.Dac(), std::span<std::uint32_t, VideoMemorySize>(colours));
  // Red 63 becomes 0xFF, green 21 becomes 0x55 and blue 1 becomes 0x04, with red in the highest of
  // the three bytes. Pixel 0 still holds index 0, whose entry was never written, and so comes out
  // as 0.
  EXPECT_EQ(colours[VideoMemorySize - 1], 0xFF5504u);
  EXPECT_EQ(colours[0], 0u);
}

}  // namespace
