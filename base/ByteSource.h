#pragma once
// Bytes at positions of a file, or of bytes in memory that stand for one:
// what a decoder reads, so that one decoder serves the files, the tests and
// the fuzzers.
#include <cstdint>
#include <span>
#include <string>
#include <utility>

class ByteSource {
 public:
  // Fills into with the bytes from position on. Bytes that are not there are
  // a short read of the file (FileError ShortReadCode at "read").
  virtual void ReadAt(std::uint64_t position, std::span<std::uint8_t> into) = 0;

 protected:
  ~ByteSource() = default;
};

// Bytes in memory, named as the file they stand for.
class MemorySource final : public ByteSource {
 public:
  MemorySource(std::span<const std::uint8_t> bytes, std::string name) : Bytes(bytes), Name(std::move(name)) {}
  void ReadAt(std::uint64_t position, std::span<std::uint8_t> into) override;

 private:
  std::span<const std::uint8_t> Bytes;
  std::string Name;
};
