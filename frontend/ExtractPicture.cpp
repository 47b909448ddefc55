#include "frontend/ExtractPicture.h"

#include "archive/PictureCanvas.h"
#include "archive/ReadPictureCode.h"
#include "base/Failures.h"
#include "base/Text.h"
#include "bitmap/ExportPicture.h"

void ExtractPicture(const SpriteFiles& files, const PictureIndex& index, const BmpPalette& colours,
                    std::uint32_t number, const std::string& fileName) {
  if (number == 0 || number > index.Count) throw NumberedError{ErrorNumber::NumberNotFound, NumberText(number)};
  const PictureCode code = ReadPictureCode(files, index, number);
  ExportPicture(PictureCanvas(code, number), colours, fileName);
}
