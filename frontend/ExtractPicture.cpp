/*
 * Decodes one picture of the PCK file into a canvas and writes that out as a picture file.
 */
#include "frontend/ExtractPicture.h"

#include "archive/PictureCanvas.h"
#include "archive/ReadPictureCode.h"
#include "base/Failures.h"
#include "base/Text.h"
#include "bitmap/ExportPicture.h"

void ExtractPicture(FileHandle& pck, const PictureIndex& index, const ExportColours& colours,
                    std::uint32_t number, const std::string& fileName) {
  if (number == 0 || number > index.Count) throw NumberedError{ErrorNumber::NumberNotFound, NumberText(number)};
  Canvas canvas;
  // A failure in reading or decoding leaves here, before the export starts.
  ReadPictureCode(pck, index, number, [&canvas, number](const StoredCode& code) { canvas = PictureCanvas(code, number); });
  ExportPicture(canvas, colours, fileName);
}
