#include "archive/ReadPictureCode.h"

#include "base/Failures.h"

void ReadPictureCode(FileHandle& pck, const PictureIndex& index, std::uint32_t n, const CodeUse& use) {
  const std::uint64_t start = index.Offsets.at(n);
  const std::uint64_t end = index.Offsets.at(n + 1);
  // A range that runs backwards, or past the end of the last picture (the
  // size the PCK file was measured with), has bytes that cannot be read.
  if (end < start || end > index.Offsets.back()) throw ShortRead(pck.Name());
  FileSource source(pck);
  use(StoredCode{source, start, end - start});
}
