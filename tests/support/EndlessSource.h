#pragma once
// A file of any length that holds nothing but copies of one byte, as a
// sparse file holds zeros: walks over it show how much of it they read.
#include <algorithm>
#include <cstdint>

#include "base/ByteSource.h"

struct EndlessSource final : ByteSource {
  explicit EndlessSource(std::uint8_t fill) : Fill(fill) {}
  void ReadAt(std::uint64_t, std::span<std::uint8_t> into) override {
    std::fill(into.begin(), into.end(), Fill);
    BytesRead += into.size();
  }
  std::uint8_t Fill;
  std::uint64_t BytesRead = 0;
};
