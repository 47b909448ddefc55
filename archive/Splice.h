#pragma once
// Making room in the middle of a file, or closing a stretch of it up, in
// place, moving the rest in blocks of at most blockSize bytes through one
// buffer. Blocks move in the order that never writes over a byte still to be
// read, so their size only sets how many calls the move takes.
#include <cstdint>
#include <string>

inline constexpr std::size_t SpliceBlockSize = 1024 * 1024;

// The bytes from position to the end move count bytes towards the end; the
// gap keeps old bytes for the caller to overwrite.
void InsertBytes(const std::string& name, std::uint64_t position, std::uint64_t count,
                 std::size_t blockSize = SpliceBlockSize);

// The count bytes from position on are removed and the file is shortened.
void RemoveBytes(const std::string& name, std::uint64_t position, std::uint64_t count,
                 std::size_t blockSize = SpliceBlockSize);
