// The export of any code: a canvas of the rows the code covers, or error 10
// exactly when a pixel lies beyond the last row; and the BMP file written
// from the canvas reads back as the same canvas (an export put back unedited
// keeps every pixel).
#include <cstdint>

#include "archive/PictureCanvas.h"
#include "base/Failures.h"
#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "fuzz/Check.h"
#include "fuzz/FuzzInput.h"
#include "support/PlainWalk.h"
#include "support/PictureBytes.h"

namespace {

struct PlainCover {
  std::uint64_t End = 0;
  bool PixelBeyondTheRows = false;
  Canvas Pixels;
};

// How far the code reaches, whether a pixel lies beyond the last row, and the
// pixels on the canvas, by the code's rules.
PlainCover Plain(const Bytes& code) {
  const PlainWalk walk = WalkByTheRules(code);
  PlainCover cover;
  cover.End = walk.Extent.End;
  cover.Pixels.Pixels.fill(TransparentIndex);
  for (const auto& [position, index] : walk.Drawn) {
    if (position >= 32 * MaxRows) cover.PixelBeyondTheRows = true;
    if (position < CanvasPixels) cover.Pixels.Pixels[position] = index;
  }
  return cover;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  const Palette& palette = GameColours(input.Byte() % 2 == 0 ? Game::Xcom1 : Game::Xcom2);
  const Bytes code = input.Rest();
  const PlainCover plain = Plain(code);

  Canvas canvas;
  try {
    canvas = PictureCanvas(code, 7);
  } catch (const NumberedError& error) {
    Check(error.Number == ErrorNumber::PictureDamaged && error.Text == "7", "only error 10 ends an export");
    Check(plain.PixelBeyondTheRows, "error 10 only for a pixel beyond the last row");
    return 0;
  }
  Check(!plain.PixelBeyondTheRows, "a pixel beyond the last row is error 10");
  const std::uint64_t rows = plain.End == 0 ? 1 : std::min<std::uint64_t>((plain.End + 31) / 32, MaxRows);
  Check(canvas.Rows == rows, "the canvas has the rows the code covers");
  for (std::size_t p = 0; p < 32u * canvas.Rows; ++p)
    Check(canvas.Pixels[p] == plain.Pixels.Pixels[p], "the canvas holds the code's pixels");

  const Bytes bmp = EncodeBmp(canvas, MakeBmpPalette(palette));
  Check(bmp.size() == BmpPixelsOffset + 32u * canvas.Rows, "the BMP file holds header, palette and rows");
  const Canvas back = ReadPictureBytes(bmp, "P.bmp", PictureFormat::Bmp, palette);
  Check(back.Rows == canvas.Rows, "the BMP file reads back with its rows");
  for (std::size_t p = 0; p < 32u * canvas.Rows; ++p)
    Check(back.Pixels[p] == canvas.Pixels[p], "the BMP file reads back with every pixel");
  return 0;
}
