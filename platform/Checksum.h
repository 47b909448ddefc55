#pragma once
// CRC-32 as zlib computes it (the checksum of gzip and PNG files).
#include <cstdint>
#include <span>

// The checksum of everything fed so far and then bytes; start with 0.
std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes);
