#include "archive/ReadPictureCode.h"

#include <algorithm>

#include "base/Failures.h"
#include "platform/Files.h"

PictureCode ReadPictureCode(const SpriteFiles& files, const PictureIndex& index, std::uint32_t n) {
  const std::uint32_t start = index.Offsets.at(n);
  const std::uint32_t end = index.Offsets.at(n + 1);
  FileHandle pck = OpenForReading(files.Pck);
  SeekTo(pck, start);
  // A range that runs backwards has no bytes to read.
  if (end < start) throw ShortRead(files.Pck);
  const std::uint64_t size = FileSize(pck);
  const std::uint64_t available = size > start ? size - start : 0;
  PictureCode code(std::min<std::uint64_t>(end - start, available));
  ReadBytes(pck, code);
  if (code.size() < end - start) throw ShortRead(files.Pck);
  CloseFile(pck);
  return code;
}
