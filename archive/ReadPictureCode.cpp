#include "archive/ReadPictureCode.h"

#include "base/Failures.h"
#include "platform/Files.h"

PictureCode ReadPictureCode(const SpriteFiles& files, const PictureIndex& index, std::uint32_t n) {
  const std::uint32_t start = index.Offsets.at(n);
  const std::uint32_t end = index.Offsets.at(n + 1);
  FileHandle pck = OpenForReading(files.Pck);
  // A range that runs backwards has no bytes to read.
  if (end < start) throw ShortRead(files.Pck);
  PictureCode code = ReadStretch(pck, start, end - start);
  CloseFile(pck);
  return code;
}
