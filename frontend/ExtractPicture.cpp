#include "frontend/ExtractPicture.h"

#include "archive/PictureCanvas.h"
#include "archive/ReadPictureCode.h"
#include "base/Failures.h"
#include "base/Text.h"

void ExtractPicture(FileHandle& pck, const PictureIndex& index, ExportWriter& writer, std::uint32_t number,
                    const std::string& fileName) {
  if (number == 0 || number > index.Count) throw NumberedError{ErrorNumber::NumberNotFound, NumberText(number)};
  ReadPictureCode(pck, index, number,
                  [&writer, number](const StoredCode& code) { DrawPictureCanvas(code, number, writer.Picture); });
  ExportPicture(writer.Picture, writer, fileName);
}
