#include "bitmap/ExportPicture.h"

#include "bitmap/BmpFile.h"
#include "platform/Files.h"

void ExportPicture(const Canvas& canvas, const BmpPalette& colours, const std::string& fileName) {
  const std::vector<std::uint8_t> file = EncodeBmp(canvas, colours);
  FileHandle bmp = CreateFile(fileName);
  WriteBytes(bmp, file);
  CloseFile(bmp);
}
