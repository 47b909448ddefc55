#pragma once
// Making room in the middle of a file, or closing a stretch of it up, in
// place, moving the rest in blocks of SpliceBlockSize through one buffer.
#include <cstdint>
#include <string>

inline constexpr std::size_t SpliceBlockSize = 1000;

// The bytes from position to the end move count bytes towards the end; the
// gap keeps old bytes for the caller to overwrite.
void InsertBytes(const std::string& name, std::uint64_t position, std::uint64_t count);

// The count bytes from position on are removed and the file is shortened.
void RemoveBytes(const std::string& name, std::uint64_t position, std::uint64_t count);
