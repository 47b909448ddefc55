#include "bitmap/ImportPicture.h"

#include "base/Failures.h"
#include "bitmap/BmpFile.h"
#include "bitmap/PngFile.h"
#include "platform/Files.h"

Canvas ImportPicture(const std::string& fileName, PictureFormat format, PaletteCheck& check) {
  if (!FileExists(fileName)) {
    CheckNameFits(fileName);
    throw NumberedError{ErrorNumber::FileNotFound, fileName};
  }
  FileHandle picture = OpenForReading(fileName);
  FileSource source(picture);
  const Canvas canvas = format == PictureFormat::Png ? DecodePng(source, fileName, check)
                                                     : DecodeBmp(source, fileName, check);
  CloseFile(picture);
  return canvas;
}
