#include "bitmap/ExportPicture.h"

#include "platform/Files.h"

ExportWriter MakeExportWriter(PictureFormat format, const GamePalette& palette) {
  ExportWriter writer;
  if (format == PictureFormat::Png)
    writer.Png = MakePngFileBytes(palette);
  else
    writer.Bmp = MakeBmpFileBytes(MakeBmpPalette(palette));
  return writer;
}

void ExportPicture(const Canvas& canvas, ExportWriter& writer, const std::string& fileName) {
  const std::span<const std::uint8_t> file = writer.Png ? EncodePng(canvas, *writer.Png) : EncodeBmp(canvas, writer.Bmp);
  FileHandle picture = CreateOutputFile(fileName);
  WriteBytes(picture, file);
  CloseFile(picture);
}
