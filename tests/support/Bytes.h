#pragma once
// Building the bytes of test files by hand: little-endian numbers, filler
// that tells pictures apart, TAB files.
#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Writes value as size bytes, low byte first, from at on.
void PutLittle(Bytes& bytes, std::size_t at, std::uint64_t value, int size);
// Adds value as size bytes, low byte first, at the end.
void AppendLittle(Bytes& bytes, std::uint64_t value, int size);

// size bytes that differ from their neighbours, different for each seed: a
// block moved to the wrong place or twice shows. They need not be valid
// picture codes.
Bytes Filler(std::size_t size, std::uint8_t seed);

// A TAB file listing the offsets, each in width (2 or 4) bytes.
Bytes TabFile(const std::vector<std::uint64_t>& offsets, int width);
