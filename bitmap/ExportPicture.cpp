#include "bitmap/ExportPicture.h"

#include "bitmap/PngFile.h"
#include "platform/Files.h"

ExportColours MakeExportColours(PictureFormat format, const GamePalette& palette) {
  return ExportColours{format, palette, MakeBmpPalette(palette)};
}

void ExportPicture(const Canvas& canvas, const ExportColours& colours, const std::string& fileName) {
  const std::vector<std::uint8_t> file =
      colours.Format == PictureFormat::Png ? EncodePng(canvas, colours.Palette) : EncodeBmp(canvas, colours.Bmp);
  FileHandle picture = CreateOutputFile(fileName);
  WriteBytes(picture, file);
  CloseFile(picture);
}
