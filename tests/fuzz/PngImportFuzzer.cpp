// The import of any file as a PNG file: a canvas of 1 to 62 rows without the
// reserved index, or a refusal (6, 8 or 9) that names the file; never a
// crash, a hang or a huge allocation; no more pixels counted as lacking in
// the palette than became 0; and the canvas, exported and imported again,
// stays the same, with every colour in its palette, and is taken for a
// picture of the other colours when read with the other palette. A flag of the input has the CRC of every whole
// chunk made right first, so that mutations reach past libpng's checksums.
#include <cstdint>

#include "base/Failures.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "bitmap/PngFile.h"
#include "fuzz/Check.h"
#include "fuzz/ExportedColours.h"
#include "fuzz/FuzzInput.h"
#include "support/PngBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  const std::uint8_t flags = input.Byte();
  const bool second = flags % 2 != 0;
  const Palette& palette = GameColours(second ? Game::Xcom2 : Game::Xcom1);
  const Palette& other = GameColours(second ? Game::Xcom1 : Game::Xcom2);
  Bytes file = input.Rest();
  if ((flags & 2) != 0) MakeChunkCrcsRight(file);

  MemorySource source(file, "P.png");
  Canvas canvas;
  PaletteCheck colours(palette, other);
  try {
    canvas = ReadPicture(source, "P.png", PictureFormat::Png, colours);
  } catch (const NumberedError& error) {
    Check(error.Number == ErrorNumber::NoBmpFile || error.Number == ErrorNumber::BmpWidthNot32 ||
              error.Number == ErrorNumber::BmpHeightNot1To62,
          "a PNG file is refused with error 6, 8 or 9");
    Check(error.File != RefusedFile::Bmp, "a refusal speaks of a PNG file");
    Check(error.Number == ErrorNumber::NoBmpFile || error.File == RefusedFile::Png, "only error 6 calls a file damaged");
    Check(error.Text == "P.png", "a refusal names the file");
    return 0;
  }
  Check(canvas.Rows >= 1 && canvas.Rows <= MaxRows, "a canvas has 1 to 62 rows");
  for (std::size_t p = 0; p < 32u * canvas.Rows; ++p) Check(canvas.Pixels[p] != ReservedIndex, "no pixel holds 255");
  for (std::size_t p = 32u * canvas.Rows; p < CanvasPixels; ++p) Check(canvas.Pixels[p] == 0, "after the picture lies 0");

  CheckExportedColours(canvas, colours, EncodePng(canvas, palette), palette, other,
                       [](ByteSource& exported, PaletteCheck& check) {
                         return ReadPicture(exported, "Q", PictureFormat::Png, check);
                       });
  return 0;
}
