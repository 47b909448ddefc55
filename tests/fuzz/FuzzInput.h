#pragma once
// A fuzz input read as fields in turn, and the writer that makes seed
// inputs of the same layout. Reading past the end gives zeros and empty
// blocks, so every input, however short, is a whole case.
#include <algorithm>
#include <cstdint>
#include <span>

#include "support/Bytes.h"

class FuzzInput {
 public:
  explicit FuzzInput(std::span<const std::uint8_t> data) : Data(data) {}

  std::uint8_t Byte() { return At < Data.size() ? Data[At++] : 0; }

  // size bytes, low byte first.
  std::uint64_t Number(int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint64_t{Byte()} << (8 * i);
    return value;
  }

  // A length of 4 bytes, then that many bytes or as many as are left.
  Bytes Block() {
    const std::uint64_t length = std::min<std::uint64_t>(Number(4), Data.size() - At);
    const Bytes block(Data.begin() + static_cast<std::ptrdiff_t>(At), Data.begin() + static_cast<std::ptrdiff_t>(At + length));
    At += length;
    return block;
  }

  Bytes Rest() {
    const Bytes rest(Data.begin() + static_cast<std::ptrdiff_t>(At), Data.end());
    At = Data.size();
    return rest;
  }

 private:
  std::span<const std::uint8_t> Data;
  std::size_t At = 0;
};

inline void AddNumber(Bytes& input, std::uint64_t value, int size) { AppendLittle(input, value, size); }

inline void AddBlock(Bytes& input, std::span<const std::uint8_t> block) {
  AddNumber(input, block.size(), 4);
  input.insert(input.end(), block.begin(), block.end());
}
