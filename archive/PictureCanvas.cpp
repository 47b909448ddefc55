/*
 * Decodes a picture code onto a canvas and sets its row count from the extent walked; both
 * PictureCanvas forms end in DrawPictureCanvas.
 */
#include "archive/PictureCanvas.h"

#include "base/Failures.h"
#include "base/Text.h"

void DrawPictureCanvas(const StoredCode& code, std::uint32_t number, Canvas& canvas) {
  constexpr std::uint64_t canvasEnd = std::uint64_t{MaxRows} * PictureWidth;
  const PictureExtent extent = DecodePicture(code, canvas);
  // Decoding has already run, so after this throw the canvas holds new pixels but its old Rows.
  if (extent.PixelEnd > canvasEnd) throw NumberedError{ErrorNumber::PictureDamaged, NumberText(number)};
  // A partly covered row counts whole: End 33 gives (33 + 31) / 32 = 2.
  if (extent.End == 0)
    canvas.Rows = 1;
  else if (extent.End > canvasEnd)
    canvas.Rows = MaxRows;
  else
    canvas.Rows = static_cast<std::uint8_t>((extent.End + PictureWidth - 1) / PictureWidth);
}

Canvas PictureCanvas(const StoredCode& code, std::uint32_t number) {
  Canvas canvas;
  DrawPictureCanvas(code, number, canvas);
  return canvas;
}

Canvas PictureCanvas(std::span<const std::uint8_t> code, std::uint32_t number) {
  MemorySource source(code, "");
  return PictureCanvas(StoredCode{source, 0, code.size()}, number);
}
