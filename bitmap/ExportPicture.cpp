/*
 * Encodes a canvas or an image as a whole BMP or PNG file in memory, then writes it out in one go.
 * A run makes one ExportWriter and passes it to ExportPicture for each picture; ExportImage needs
 * only the palette.
 */
#include "bitmap/ExportPicture.h"

#include "platform/Files.h"

ExportWriter MakeExportWriter(PictureFormat format, const Palette& palette) {
  ExportWriter writer;
  // Just one of the two is filled: an empty Png is what makes ExportPicture write BMP.
  if (format == PictureFormat::Png)
    writer.Png = MakePngFileBytes(palette);
  else
    writer.Bmp = MakeBmpFileBytes(MakeBmpPalette(palette));
  return writer;
}

namespace {

void WriteWholeFile(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  FileHandle file = CreateOutputFile(fileName);
  WriteBytes(file, bytes);
  CloseFile(file);
}

}  // namespace

void ExportPicture(const Canvas& canvas, ExportWriter& writer, const std::string& fileName) {
  // Encoding ends before the file is created, so a failure in it leaves an existing file as it
  // was.
  WriteWholeFile(fileName, writer.Png ? EncodePng(canvas, *writer.Png) : EncodeBmp(canvas, writer.Bmp));
}

void ExportImage(const Image& image, PictureFormat format, const Palette& palette, const std::string& fileName) {
  WriteWholeFile(fileName, format == PictureFormat::Png ? EncodePng(image, palette)
                                                        : EncodeBmp(image, MakeBmpPalette(palette)));
}
