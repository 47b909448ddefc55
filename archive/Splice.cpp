#include "archive/Splice.h"

#include <algorithm>
#include <array>

#include "base/Failures.h"
#include "platform/Files.h"

namespace {

// A stretch that lies beyond the end of the file has no bytes to move: it
// fails as the read of them would.
[[noreturn]] void MissingBytes(const std::string& name) { throw ShortRead(name); }

}  // namespace

void InsertBytes(const std::string& name, std::uint64_t position, std::uint64_t count) {
  FileHandle file = OpenForUpdate(name);
  const std::uint64_t size = FileSize(file);
  if (position > size) MissingBytes(name);
  const std::uint64_t toMove = size - position;
  if (count > 0 && toMove > 0) {
    // The file takes its new length before any byte moves, so that no write
    // below can run out of room half-way and leave an old byte overwritten.
    ReserveSize(file, size + count);
    std::array<std::uint8_t, SpliceBlockSize> buffer;
    // From the end towards position: each block lands where no block still
    // to be read stands.
    std::uint64_t end = size;
    while (end > position) {
      const std::uint64_t length = std::min<std::uint64_t>(SpliceBlockSize, end - position);
      const std::span<std::uint8_t> block(buffer.data(), length);
      SeekTo(file, end - length);
      ReadBytes(file, block);
      SeekTo(file, end - length + count);
      WriteBytes(file, block);
      end -= length;
    }
  }
  CloseFile(file);
}

void RemoveBytes(const std::string& name, std::uint64_t position, std::uint64_t count) {
  FileHandle file = OpenForUpdate(name);
  const std::uint64_t size = FileSize(file);
  if (position > size || count > size - position) MissingBytes(name);
  if (count > 0) {
    std::array<std::uint8_t, SpliceBlockSize> buffer;
    // From the removed stretch towards the end: each block lands where no
    // block still to be read stands.
    for (std::uint64_t from = position + count; from < size;) {
      const std::uint64_t length = std::min<std::uint64_t>(SpliceBlockSize, size - from);
      const std::span<std::uint8_t> block(buffer.data(), length);
      SeekTo(file, from);
      ReadBytes(file, block);
      SeekTo(file, from - count);
      WriteBytes(file, block);
      from += length;
    }
    TruncateAt(file, size - count);
  }
  CloseFile(file);
}
