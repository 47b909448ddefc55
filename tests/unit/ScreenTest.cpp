/*
 * Draws on an emulated PC and compares its video memory with a picture worked out separately by
 * the helpers here. Memory starts filled with one colour and drawing uses another, so a stray
 * pixel shows up as well as a missing one. The text expectations are read from the same font table
 * that is tested here, which is why the digits are also checked against literal bytes. The palette
 * tests look at the recorded port accesses and the resulting DAC table instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "browser/Font8x8.h"
#include "browser/Screen.h"
#include "support/ScriptedScreen.h"

namespace {

using Video = std::vector<std::uint8_t>;

// Old and Ink must differ, since Inked recognises drawn pixels only by their not being Old.
constexpr std::uint8_t Old = 3;
constexpr std::uint8_t Ink = 77;

// Screen has to stay declared before Machine: members are initialised in declaration order, and
// Machine is built from Screen.
struct Pc {
  ScriptedScreen Screen;
  EmulatedPc Machine{Screen};
  Pc() { std::fill(Machine.VideoMemory().begin(), Machine.VideoMemory().end(), Old); }
  Video Memory() const { return Video(Machine.VideoMemory().begin(), Machine.VideoMemory().end()); }
};

// The screen filled with Old, and the rectangle from (left, top) to (right,
// bottom) with Ink.
Video WithRectangle(int left, int top, int right, int bottom) {
  // Both corners are included and nothing is clipped, so callers must pass corners already on the
  // screen, with left <= right and top <= bottom.
  Video video(VideoMemorySize, Old);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) video[y * ScreenWidth + x] = Ink;
  }
  return video;
}

// The pixels that differ from Old, as (x, y) pairs.
std::set<std::pair<int, int>> Inked(const Video& video) {
  // Rows follow each other without gaps: with 320 pixels a row, position 321 is (1, 1).
  std::set<std::pair<int, int>> inked;
  for (std::size_t p = 0; p < video.size(); ++p) {
    if (video[p] != Old) inked.insert({static_cast<int>(p % ScreenWidth), static_cast<int>(p / ScreenWidth)});
  }
  return inked;
}

// The ink of the glyph of ch with its top-left corner at (x, y), cut to the screen.
std::set<std::pair<int, int>> GlyphInk(char ch, int x, int y) {
  std::set<std::pair<int, int>> ink;
  for (int r = 0; r < 8; ++r) {
    for (int k = 0; k < 8; ++k) {
      // The table starts at code 32 with eight bytes a glyph, top row first, and the highest bit
      // is the leftmost pixel: 0x80 inks column 0, 0x01 column 7. Codes below 32 would index
      // before the table.
      const bool set = (Font8x8[(ch - 32) * 8 + r] >> (7 - k)) & 1;
      // Clipping goes pixel by pixel, so a glyph partly off the screen keeps its visible part.
      if (set && x + k >= 0 && x + k < ScreenWidth && y + r >= 0 && y + r < ScreenHeight) ink.insert({x + k, y + r});
    }
  }
  return ink;
}

TEST(FillRect, FillsThePartOnTheScreenWithCornersInAnyOrder) {
  struct Case {
    std::int16_t X1, Y1, X2, Y2;
    // The expected corners are sorted and clipped by hand; no value means that memory must stay as
    // it was.
    std::optional<std::array<int, 4>> Filled;  // left, top, right, bottom
  };
  // Corners may need both sorting and clipping: (10, 20) to (-5, 15) becomes columns 0 to 10, rows
  // 15 to 20. The span from -32768 to 32767 is 65,536 pixels wide, more than 16 bits can count.
  const Case cases[] = {
      {0, 0, 319, 199, {{0, 0, 319, 199}}},
      {319, 199, 0, 0, {{0, 0, 319, 199}}},
      {-10, -10, 5, 5, {{0, 0, 5, 5}}},
      {3, 7, 3, 7, {{3, 7, 3, 7}}},
      {300, 190, 500, 32767, {{300, 190, 319, 199}}},
      {-32768, 10, 32767, 10, {{0, 10, 319, 10}}},
      {10, 20, -5, 15, {{0, 15, 10, 20}}},
      {320, 0, 400, 10, std::nullopt},
      {-5, -5, -1, -1, std::nullopt},
      {0, 200, 319, 300, std::nullopt},
      {0, -300, 319, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    Pc pc;
    FillRect(pc.Machine, c.X1, c.Y1, c.X2, c.Y2, Ink);
    const Video expected =
        c.Filled ? WithRectangle((*c.Filled)[0], (*c.Filled)[1], (*c.Filled)[2], (*c.Filled)[3]) : Video(VideoMemorySize, Old);
    EXPECT_EQ(pc.Memory(), expected) << "FillRect(" << c.X1 << ", " << c.Y1 << ", " << c.X2 << ", " << c.Y2 << ")";
  }
}

TEST(PutPixel, SetsOnePixelOnTheScreenAndNothingOffIt) {
  struct Case {
    std::int16_t X, Y;
    bool OnScreen;
  };
  // Checking the offset alone would not do: (320, 0) has offset 320, which is the visible pixel
  // (0, 1), and (0, 300) has 96,000, which cut to 16 bits is 30,464, again on the screen.
  for (const Case& c : {Case{0, 0, true}, Case{319, 199, true}, Case{5, 100, true}, Case{-1, 0, false},
                        Case{320, 0, false}, Case{0, -1, false}, Case{0, 200, false}, Case{0, 300, false},
                        Case{-32768, -32768, false}, Case{32767, 32767, false}}) {
    Pc pc;
    PutPixel(pc.Machine, c.X, c.Y, Ink);
    const Video expected = c.OnScreen ? WithRectangle(c.X, c.Y, c.X, c.Y) : Video(VideoMemorySize, Old);
    EXPECT_EQ(pc.Memory(), expected) << "PutPixel(" << c.X << ", " << c.Y << ")";
  }
  // The offset is spelled out in plain numbers here, so this check does not depend on
  // WithRectangle.
  Pc last;
  PutPixel(last.Machine, 319, 199, Ink);
  EXPECT_EQ(last.Memory()[199 * 320 + 319], Ink);
}

TEST(Font8x8, DigitsAreExactlyTheListedGlyphs) {
  const std::uint8_t digits[10][8] = {
      {0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x7C, 0x00}, {0x30, 0x70, 0x30, 0x30, 0x30, 0x30, 0xFC, 0x00},
      {0x78, 0xCC, 0x0C, 0x38, 0x60, 0xCC, 0xFC, 0x00}, {0x78, 0xCC, 0x0C, 0x38, 0x0C, 0xCC, 0x78, 0x00},
      {0x1C, 0x3C, 0x6C, 0xCC, 0xFE, 0x0C, 0x1E, 0x00}, {0xFC, 0xC0, 0xF8, 0x0C, 0x0C, 0xCC, 0x78, 0x00},
      {0x38, 0x60, 0xC0, 0xF8, 0xCC, 0xCC, 0x78, 0x00}, {0xFC, 0xCC, 0x0C, 0x18, 0x30, 0x30, 0x30, 0x00},
      {0x78, 0xCC, 0xCC, 0x78, 0xCC, 0xCC, 0x78, 0x00}, {0x78, 0xCC, 0xCC, 0x7C, 0x0C, 0x18, 0x70, 0x00},
  };
  for (int d = 0; d < 10; ++d) {
    for (int r = 0; r < 8; ++r) EXPECT_EQ(Font8x8[('0' + d - 32) * 8 + r], digits[d][r]) << "digit " << d << " row " << r;
  }
}

TEST(Font8x8, SpaceIsBlankAndEveryOtherCodeUpTo127HasAGlyphOfItsOwn) {
  EXPECT_TRUE(std::all_of(Font8x8.begin(), Font8x8.begin() + 8, [](std::uint8_t row) { return row == 0; }));
  std::set<std::vector<std::uint8_t>> glyphs;
  // Codes 33 to 127 are 95 glyphs; the set drops duplicates, so a shared glyph makes its size
  // smaller.
  for (int ch = 33; ch <= 127; ++ch) {
    const std::vector<std::uint8_t> glyph(Font8x8.begin() + (ch - 32) * 8, Font8x8.begin() + (ch - 31) * 8);
    EXPECT_TRUE(std::any_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row != 0; })) << "code " << ch;
    glyphs.insert(glyph);
  }
  EXPECT_EQ(glyphs.size(), 95u) << "two codes share a glyph";
}

TEST(DrawText, EachCharacterTakesItsEightPixelSlotAndOnlyInkIsDrawn) {
  struct Case {
    const char* Name;
    std::string Text;
    std::int16_t X, Y;
    std::vector<std::pair<char, int>> Glyphs;  // glyph and its left column
  };
  // Slots are 8 pixels apart whether or not a code has a glyph, so the character after a gap
  // starts 16 pixels on. From -12, the '4' covers columns -12 to -5 and vanishes, while the '5'
  // from -4 shows its right half. From 32760 the second slot would begin at 32768, one more than
  // std::int16_t holds.
  const Case cases[] = {
      {"two digits", "12", 10, 55, {{'1', 10}, {'2', 18}}},
      {"code 200 leaves a gap", std::string("7") + char(200) + "9", 40, 0, {{'7', 40}, {'9', 56}}},
      {"code 9 leaves a gap", "7\t9", 40, 0, {{'7', 40}, {'9', 56}}},
      {"code 31 and 128 draw nothing", std::string(1, char(31)) + char(128) + "A", 0, 0, {{'A', 16}}},
      {"code 127 is drawn", "\x7f", 0, 0, {{'\x7f', 0}}},
      {"cut at the right edge", "88", 316, 10, {{'8', 316}}},
      {"cut at the left edge", "45", -12, 10, {{'4', -12}, {'5', -4}}},
      {"cut at the bottom", "0", 100, 196, {{'0', 100}}},
      {"above the screen", "0", 100, -8, {}},
      {"far right, no wrap", "123", 32760, 0, {}},
      {"empty", "", 0, 0, {}},
  };
  for (const Case& c : cases) {
    Pc pc;
    DrawText(pc.Machine, c.X, c.Y, c.Text, Ink);
    std::set<std::pair<int, int>> expected;
    for (const auto& [glyph, left] : c.Glyphs) expected.merge(GlyphInk(glyph, left, c.Y));
    const Video video = pc.Memory();
    // This compares positions only; the loop below checks that the drawn pixels have the right
    // colour.
    EXPECT_EQ(Inked(video), expected) << c.Name;
    for (const auto& [x, y] : expected) EXPECT_EQ(video[y * ScreenWidth + x], Ink) << c.Name;
  }
}

TEST(LoadDacPalette, WritesAfterARetraceEndsWithInterruptsOffFromItsStart) {
  Pc pc;
  std::vector<std::uint8_t> colours(768);
  std::iota(colours.begin(), colours.end(), 0);
  // A VGA DAC keeps 6 bits per colour component, so the values are held to 0 to 63 and can be
  // compared with the table afterwards.
  for (auto& c : colours) c &= 0x3F;
  std::vector<PcTraceEntry> trace;
  pc.Machine.TracePorts(&trace);
  LoadDacPalette(pc.Machine, colours, 0, 256);
  pc.Machine.TracePorts(nullptr);

  // Reads of the status port until the retrace bit is on, interrupts off,
  // reads until it is off, the index, 768 colour bytes, interrupts on.
  std::size_t at = 0;
  while (at < trace.size() && trace[at].Action == PcAction::PortRead && !(trace[at].Value & VerticalRetraceBit)) {
    EXPECT_EQ(trace[at].Port, InputStatusPort);
    ++at;
  }
  ASSERT_LT(at, trace.size());
  EXPECT_EQ(trace[at], (PcTraceEntry{PcAction::PortRead, InputStatusPort, VerticalRetraceBit}));
  ++at;
  ASSERT_LT(at, trace.size());
  EXPECT_EQ(trace[at++], (PcTraceEntry{PcAction::InterruptsOff}));
  while (at < trace.size() && trace[at].Action == PcAction::PortRead && (trace[at].Value & VerticalRetraceBit)) ++at;
  ASSERT_LT(at, trace.size());
  EXPECT_EQ(trace[at++], (PcTraceEntry{PcAction::PortRead, InputStatusPort, 0})) << "the retrace has ended";
  // What remains is one index write, 768 colour bytes and the interrupts coming back on. Checking
  // the size first keeps the reads below inside the trace.
  ASSERT_EQ(trace.size(), at + 1 + 768 + 1);
  // One index write is enough for the whole table, because the DAC moves on to the next entry
  // after three data bytes.
  EXPECT_EQ(trace[at++], (PcTraceEntry{PcAction::PortWrite, DacWriteIndexPort, 0}));
  for (std::size_t i = 0; i < 768; ++i) EXPECT_EQ(trace[at++], (PcTraceEntry{PcAction::PortWrite, DacDataPort, colours[i]}));
  EXPECT_EQ(trace[at], (PcTraceEntry{PcAction::InterruptsOn}));

  EXPECT_TRUE(std::equal(colours.begin(), colours.end(), pc.Machine.Dac().begin()));
  EXPECT_TRUE(pc.Machine.InterruptsEnabled());
}

TEST(LoadDacPalette, PartOfTheTableChangesOnlyItsEntries) {
  Pc pc;
  const DacTable before = pc.Machine.Dac();
  const std::uint8_t colours[] = {10, 20, 30, 40, 50, 60};
  LoadDacPalette(pc.Machine, colours, 254, 2);
  DacTable expected = before;
  // Entries 254 and 255 are bytes 762 to 767, the very end of the table; comparing all of it shows
  // that nothing else changed.
  std::copy(std::begin(colours), std::end(colours), expected.begin() + 254 * 3);
  EXPECT_EQ(pc.Machine.Dac(), expected);

  std::vector<PcTraceEntry> trace;
  pc.Machine.TracePorts(&trace);
  LoadDacPalette(pc.Machine, colours, 7, 5);  // asks for more than the colours hold
  // Five entries would take 15 bytes, but only the 6 that the colours hold may be sent.
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                          [](const PcTraceEntry& e) { return e.Action == PcAction::PortWrite && e.Port == DacDataPort; }),
            6);
}

}  // namespace
