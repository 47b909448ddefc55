#include "archive/ReadPictureCode.h"

#include "base/Failures.h"
#include "platform/Files.h"

void ReadPictureCode(const SpriteFiles& files, const PictureIndex& index, std::uint32_t n, const CodeUse& use) {
  const std::uint64_t start = index.Offsets.at(n);
  const std::uint64_t end = index.Offsets.at(n + 1);
  FileHandle pck = OpenForReading(files.Pck);
  // A range that runs backwards, or past the end of the last picture (the
  // size the PCK file was measured with), has bytes that cannot be read.
  if (end < start || end > index.Offsets.back()) throw ShortRead(files.Pck);
  FileSource source(pck);
  use(StoredCode{source, start, end - start});
  CloseFile(pck);
}
