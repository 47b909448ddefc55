// The import of any file as a BMP file: a canvas of 1 to 62 rows without the
// reserved index, or the refusal that the header's first failing field
// calls for, or a short read; no more pixels counted as lacking in the
// palette than became 0; and the canvas, exported and imported again or
// encoded and decoded, stays the same, with every colour in its palette, and
// is taken for a picture of the other colours when read with the other
// palette.
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "archive/PictureCode.h"
#include "base/Failures.h"
#include "base/LittleEndian.h"
#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "fuzz/Check.h"
#include "fuzz/ExportedColours.h"
#include "fuzz/FuzzInput.h"

namespace {

// The numbered error that the header calls for, in the order the checks come.
std::optional<ErrorNumber> Refusal(const Bytes& file) {
  if (file[0] != 'B' || file[1] != 'M') return ErrorNumber::NoBmpFile;
  if (ReadDword(file, 30) != 0) return ErrorNumber::BmpTypeNotSupported;
  if (ReadDword(file, 18) != 32) return ErrorNumber::BmpWidthNot32;
  if (ReadWord(file, 26) != 1 || ReadWord(file, 28) != 8) return ErrorNumber::BmpTypeNotSupported;
  const std::int64_t height = static_cast<std::int32_t>(ReadDword(file, 22));
  if (height == 0 || std::llabs(height) > MaxRows) return ErrorNumber::BmpHeightNot1To62;
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  const bool second = input.Byte() % 2 != 0;
  const Palette& palette = GameColours(second ? Game::Xcom2 : Game::Xcom1);
  const Palette& other = GameColours(second ? Game::Xcom1 : Game::Xcom2);
  const Bytes file = input.Rest();

  MemorySource source(file, "P.bmp");
  Canvas canvas;
  PaletteCheck colours(palette, other);
  try {
    canvas = ReadPicture(source, "P.bmp", PictureFormat::Bmp, colours);
  } catch (const NumberedError& error) {
    Check(file.size() >= BmpHeaderSize && Refusal(file) == error.Number, "the header's first failing field is refused");
    Check(error.Number != ErrorNumber::NoBmpFile || error.Text == "P.bmp", "error 6 names the file");
    return 0;
  } catch (const FileError& error) {
    Check(error.Code == ShortReadCode && error.Name == "P.bmp", "a file that ends early is a short read");
    Check(file.size() < BmpHeaderSize || !Refusal(file), "a short read comes after the header's checks");
    return 0;
  }
  Check(file.size() >= BmpHeaderSize && !Refusal(file), "only a sound header is read");
  Check(canvas.Rows >= 1 && canvas.Rows <= MaxRows, "a canvas has 1 to 62 rows");
  for (std::size_t p = 0; p < 32u * canvas.Rows; ++p) Check(canvas.Pixels[p] != ReservedIndex, "no pixel holds 255");

  CheckExportedColours(canvas, colours, EncodeBmp(canvas, MakeBmpPalette(palette)), palette, other,
                       [](ByteSource& exported, PaletteCheck& check) {
                         return ReadPicture(exported, "Q", PictureFormat::Bmp, check);
                       });

  const PictureCode code = EncodePicture(canvas);
  Canvas decoded;
  DecodePicture(code, decoded);
  for (std::size_t p = 0; p < 32u * canvas.Rows; ++p)
    Check(decoded.Pixels[p] == canvas.Pixels[p], "an imported picture encodes and decodes to itself");
  return 0;
}
