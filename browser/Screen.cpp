/*
 * Draws on the emulated VGA screen: colours go through the DAC ports, pixels straight into video
 * memory, one byte each at y * ScreenWidth + x. FillRect clips its rectangle once, while DrawText
 * sends each ink pixel through PutPixel, which drops those off the screen. Text therefore may
 * start or end outside the screen, and what lies behind its glyphs stays.
 */
#include "browser/Screen.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "browser/Font8x8.h"

void SetVideoMode(EmulatedPc& pc, std::uint8_t mode) { pc.SetModeService(mode); }

void LoadDacPalette(EmulatedPc& pc, std::span<const std::uint8_t> colours, unsigned first, unsigned count) {
  // The writes follow the end of a retrace, not its start.
  while ((pc.In(InputStatusPort) & VerticalRetraceBit) == 0) {
  }
  // Interrupts go off before the wait for the end, so no handler can run between that end and the
  // writes.
  pc.DisableInterrupts();
  while ((pc.In(InputStatusPort) & VerticalRetraceBit) != 0) {
  }
  // The index is written once: the DAC moves to the next colour by itself after three data bytes.
  pc.Out(DacWriteIndexPort, static_cast<std::uint8_t>(first));
  const std::size_t bytes = std::min<std::size_t>(std::size_t{count} * 3, colours.size());
  for (std::size_t i = 0; i < bytes; ++i) pc.Out(DacDataPort, colours[i]);
  pc.EnableInterrupts();
}

void LoadScreenPalette(EmulatedPc& pc, const Palette& palette) {
  LoadDacPalette(pc, DacValues(palette), 0, 256);
}

void FillRect(EmulatedPc& pc, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 < 0 || x1 >= ScreenWidth || y2 < 0 || y1 >= ScreenHeight) return;
  const int left = std::max<int>(x1, 0);
  const int right = std::min<int>(x2, ScreenWidth - 1);
  const int top = std::max<int>(y1, 0);
  const int bottom = std::min<int>(y2, ScreenHeight - 1);
  const auto video = pc.VideoMemory();
  // Both edges are inclusive, hence the + 1: x from -5 to 3 clips to 0 to 3 and fills 4 pixels.
  for (int y = top; y <= bottom; ++y) std::fill_n(video.begin() + y * ScreenWidth + left, right - left + 1, colour);
}

void PutPixel(EmulatedPc& pc, std::int16_t x, std::int16_t y, std::uint8_t colour) {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
  pc.VideoMemory()[static_cast<std::size_t>(y * ScreenWidth + x)] = colour;
}

void DrawText(EmulatedPc& pc, std::int16_t x, std::int16_t y, std::string_view text, std::uint8_t colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int ch = static_cast<unsigned char>(text[i]);
    if (ch < FirstGlyph || ch > LastGlyph) continue;
    const std::size_t glyph = static_cast<std::size_t>(ch - FirstGlyph) * GlyphSize;
    // The place comes from i, so a character without a glyph still leaves a gap 8 pixels wide.
    const std::int64_t left = std::int64_t{x} + 8 * static_cast<std::int64_t>(i);
    for (int r = 0; r < GlyphSize; ++r) {
      const std::uint8_t bits = Font8x8[glyph + static_cast<std::size_t>(r)];
      for (int k = 0; k < 8; ++k) {
        if ((bits >> (7 - k)) & 1) PutPixel(pc, ScreenCoordinate(left + k), ScreenCoordinate(std::int64_t{y} + r), colour);
      }
    }
  }
}

std::int16_t ScreenCoordinate(std::int64_t value) {
  // Clamping keeps a far coordinate off the screen: 70000 becomes 32767, where the cast alone
  // would wrap it to 4464.
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}
