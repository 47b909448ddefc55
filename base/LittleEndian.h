/*
 * Builds the wide numbers from narrower ones: a qword is two dwords and a dword two words, the low
 * half at the lower position. Shifts do the work, so the result does not depend on the byte order
 * of the machine.
 */
#pragma once
// Reading and writing little-endian numbers in byte buffers; callers check
// that the bytes are there.
#include <cstdint>
#include <span>

inline std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline std::uint32_t ReadDword(std::span<const std::uint8_t> bytes, std::size_t at) {
  // The high half is widened before its shift. Bytes 0x78 0x56 0x34 0x12 give the words 0x5678 and
  // 0x1234, and together 0x12345678.
  return static_cast<std::uint32_t>(ReadWord(bytes, at)) | (static_cast<std::uint32_t>(ReadWord(bytes, at + 2)) << 16);
}

inline void PutWord(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutDword(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  PutWord(bytes, at, static_cast<std::uint16_t>(value));
  PutWord(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline std::uint64_t ReadQword(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint64_t>(ReadDword(bytes, at)) |
         (static_cast<std::uint64_t>(ReadDword(bytes, at + 4)) << 32);
}

inline void PutQword(std::span<std::uint8_t> bytes, std::size_t at, std::uint64_t value) {
  PutDword(bytes, at, static_cast<std::uint32_t>(value));
  PutDword(bytes, at + 4, static_cast<std::uint32_t>(value >> 32));
}
