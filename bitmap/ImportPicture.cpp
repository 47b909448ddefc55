#include "bitmap/ImportPicture.h"

#include "base/Failures.h"
#include "bitmap/BmpFile.h"
#include "platform/Files.h"

Canvas ImportPicture(const std::string& fileName, const GamePalette& palette) {
  if (!FileExists(fileName)) {
    CheckNameFits(fileName);
    throw NumberedError{ErrorNumber::FileNotFound, fileName};
  }
  FileHandle bmp = OpenForReading(fileName);
  FileSource source(bmp);
  const Canvas canvas = DecodeBmp(source, fileName, palette);
  CloseFile(bmp);
  return canvas;
}
