/*
 * Little-endian writers and the test data made with them; TabFile is a run of AppendLittle calls.
 */
#include "support/Bytes.h"

// The bytes must already exist: nothing here grows the vector.
void PutLittle(Bytes& bytes, std::size_t at, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void AppendLittle(Bytes& bytes, std::uint64_t value, int size) {
  bytes.resize(bytes.size() + static_cast<std::size_t>(size));
  PutLittle(bytes, bytes.size() - static_cast<std::size_t>(size), value, size);
}

Bytes Filler(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  // 7 * i alone repeats every 256 bytes; i / 251 shifts each later stretch so that bytes 256 apart
  // still differ.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

Bytes TabFile(const std::vector<std::uint64_t>& offsets, int width) {
  Bytes bytes;
  for (const std::uint64_t offset : offsets) AppendLittle(bytes, offset, width);
  return bytes;
}
