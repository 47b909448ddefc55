/*
 * Takes a picture from the open PCK file to a picture file by way of the canvas inside the writer,
 * which one picture after another can share.
 */
#include "frontend/ExtractPicture.h"

#include "archive/PictureCanvas.h"
#include "archive/ReadPictureCode.h"
#include "base/Failures.h"
#include "base/Text.h"

void DrawStoredPicture(FileHandle& pck, const PictureIndex& index, std::uint32_t number, Canvas& canvas) {
  ReadPictureCode(pck, index, number,
                  [&canvas, number](const StoredCode& code) { DrawPictureCanvas(code, number, canvas); });
}

void ExtractPicture(FileHandle& pck, const PictureIndex& index, ExportWriter& writer, std::uint32_t number,
                    const std::string& fileName) {
  // Must come first, as the index is consulted for this number in the next step.
  if (number == 0 || number > index.Count) throw NumberedError{ErrorNumber::NumberNotFound, NumberText(number)};
  DrawStoredPicture(pck, index, number, writer.Picture);
  ExportPicture(writer.Picture, writer, fileName);
}
