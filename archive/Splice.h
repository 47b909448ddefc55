#pragma once
// Making room in the middle of a file, or closing a stretch of it up, in
// place, moving the rest in blocks through one buffer. Blocks move in the
// order that never writes over a byte still to be read, so their size only
// sets how many calls the move takes.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/ByteSource.h"

#include "platform/Files.h"

// 1 MiB: the largest real sets move in one read and one write.
inline constexpr std::size_t DefaultSpliceBlockSize = 1024 * 1024;

// The most bytes a splice, or the journal, moves per read and write. Only
// tests change it: the build of the program that fails file calls on purpose
// sets it low, so that a small set moves in many blocks.
std::size_t SpliceBlockSize();
void SetSpliceBlockSize(std::size_t bytes);

// Hands the length bytes of source from position on to use(done, block) a
// block of at most SpliceBlockSize at a time, done counting the bytes before
// it, so that memory stays the same whatever the files hold.
template <typename Use>
void ForEachBlock(ByteSource& source, std::uint64_t position, std::uint64_t length, Use&& use) {
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, SpliceBlockSize())));
  for (std::uint64_t done = 0; done < length;) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
    const std::span<std::uint8_t> block(buffer.data(), size);
    source.ReadAt(position + done, block);
    use(done, std::span<const std::uint8_t>(block));
    done += block.size();
  }
}

// The bytes from position to the end move count bytes towards the end; the
// gap keeps old bytes for the caller to overwrite.
void InsertBytes(FileHandle& file, std::uint64_t position, std::uint64_t count);

// The count bytes from position on are removed and the file is shortened.
void RemoveBytes(FileHandle& file, std::uint64_t position, std::uint64_t count);

// The same on the file of that name, opened for the splice and closed again.
void InsertBytes(const std::string& name, std::uint64_t position, std::uint64_t count);
void RemoveBytes(const std::string& name, std::uint64_t position, std::uint64_t count);
