#include "archive/Splice.h"

#include <algorithm>
#include <vector>

#include "base/Failures.h"
#include "platform/Files.h"

namespace {

// A stretch that lies beyond the end of the file has no bytes to move: it
// fails as the read of them would.
[[noreturn]] void MissingBytes(const std::string& name) { throw ShortRead(name); }

std::size_t BlockSize = DefaultSpliceBlockSize;

// One buffer for the whole move, no larger than the bytes it carries.
std::vector<std::uint8_t> MoveBuffer(std::uint64_t toMove) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(std::min<std::uint64_t>(toMove, BlockSize)));
}

}  // namespace

std::size_t SpliceBlockSize() { return BlockSize; }

void SetSpliceBlockSize(std::size_t bytes) { BlockSize = std::max<std::size_t>(bytes, 1); }

void InsertBytes(FileHandle& file, std::uint64_t position, std::uint64_t count) {
  const std::uint64_t size = FileSize(file);
  if (position > size) MissingBytes(file.Name());
  const std::uint64_t toMove = size - position;
  if (count > 0 && toMove > 0) {
    // The file takes its new length before any byte moves, so that no write
    // below can run out of room half-way and leave an old byte overwritten.
    ReserveSize(file, size + count);
    std::vector<std::uint8_t> buffer = MoveBuffer(toMove);
    // From the end towards position: each block lands where no block still
    // to be read stands.
    for (std::uint64_t end = size; end > position;) {
      const std::uint64_t length = std::min<std::uint64_t>(buffer.size(), end - position);
      const std::span<std::uint8_t> block(buffer.data(), length);
      ReadBytesAt(file, end - length, block);
      WriteBytesAt(file, end - length + count, block);
      end -= length;
    }
  }
}

void RemoveBytes(FileHandle& file, std::uint64_t position, std::uint64_t count) {
  const std::uint64_t size = FileSize(file);
  if (position > size || count > size - position) MissingBytes(file.Name());
  if (count > 0) {
    std::vector<std::uint8_t> buffer = MoveBuffer(size - position - count);
    // From the removed stretch towards the end: each block lands where no
    // block still to be read stands.
    for (std::uint64_t from = position + count; from < size;) {
      const std::uint64_t length = std::min<std::uint64_t>(buffer.size(), size - from);
      const std::span<std::uint8_t> block(buffer.data(), length);
      ReadBytesAt(file, from, block);
      WriteBytesAt(file, from - count, block);
      from += length;
    }
    TruncateAt(file, size - count);
  }
}

void InsertBytes(const std::string& name, std::uint64_t position, std::uint64_t count) {
  FileHandle file = OpenForUpdate(name);
  InsertBytes(file, position, count);
  CloseFile(file);
}

void RemoveBytes(const std::string& name, std::uint64_t position, std::uint64_t count) {
  FileHandle file = OpenForUpdate(name);
  RemoveBytes(file, position, count);
  CloseFile(file);
}
