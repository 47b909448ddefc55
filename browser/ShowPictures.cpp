/*
 * Pages through numbered pictures on the visible graphics screen, one cell at a time. ShowPictures
 * owns the video mode, the page loop and the cell positions; for each cell it calls the caller's
 * reader, which hands a picture's code to DrawPicture through a callback. The graphics mode has to
 * be set before the palette is loaded, since entering it restores the default colours.
 */
#include "browser/ShowPictures.h"

#include "base/Text.h"
#include "browser/Keyboard.h"
#include "browser/Screen.h"

namespace {

constexpr std::uint32_t CellsAcross = 8;
constexpr int CellWidth = 40;
constexpr int CellHeight = 66;
constexpr int TopMargin = 5;
constexpr int LabelLeft = 10;
constexpr int LabelTop = 50;

}  // namespace

void DrawPicture(EmulatedPc& pc, std::int16_t x0, std::int16_t y0, std::uint64_t number, const StoredCode& code) {
  // The walk's positions count from the top of the picture, leading rows
  // included. They only grow, so after a pixel below the screen no later one
  // is on it.
  WalkPictureRuns(code, [&pc, x0, y0](std::uint64_t position, std::span<const std::uint8_t> run) {
    for (const std::uint8_t colour : run) {
      const std::int64_t x = x0 + static_cast<std::int64_t>(position % PictureWidth);
      const std::int64_t y = y0 + static_cast<std::int64_t>(position / PictureWidth);
      if (y >= ScreenHeight) return false;
      PutPixel(pc, ScreenCoordinate(x), ScreenCoordinate(y), colour);
      ++position;
    }
    return true;
  });
  // Drawn after the pixels, so the number stays readable over a picture that reaches down to row
  // 50 of its cell.
  DrawText(pc, ScreenCoordinate(std::int64_t{x0} + LabelLeft), ScreenCoordinate(std::int64_t{y0} + LabelTop),
           NumberText(static_cast<std::int64_t>(number)), LabelIndex);
}

void ShowPictures(std::uint32_t count, const Palette& palette, EmulatedPc& pc, const PictureReader& read) {
  SetVideoMode(pc, GraphicsMode);
  LoadScreenPalette(pc, palette);
  KeyboardState keys;
  // Pages count from 0: 23 pictures give last = 0, 25 give 1.
  const std::uint32_t last = count / PicturesPerPage;
  try {
    for (std::uint32_t page = 0; page <= last; ++page) {
      FillRect(pc, 0, 0, ScreenWidth - 1, ScreenHeight - 1, BackgroundIndex);
      for (std::uint32_t slot = 0; slot < PicturesPerPage; ++slot) {
        // In 64 bits because the last page of a count near the 32-bit limit would wrap: 178956970
        // * 24 + 23 + 1 is 4294967304.
        const std::uint64_t number = std::uint64_t{page} * PicturesPerPage + slot + 1;
        if (number > count) break;
        // Slot 23 lands at column 7, row 2: x0 = 280, y0 = 137.
        const auto x0 = static_cast<std::int16_t>(slot % CellsAcross * CellWidth);
        const auto y0 = static_cast<std::int16_t>(slot / CellsAcross * CellHeight + TopMargin);
        read(static_cast<std::uint32_t>(number),
             [&pc, x0, y0, number](const StoredCode& code) { DrawPicture(pc, x0, y0, number, code); });
      }
      FlushKeyboard(pc);
      WaitForKey(pc, keys);
    }
  } catch (const ScreenClosed&) {
    // As if the last page had been passed.
  }
  SetVideoMode(pc, TextMode);
}
