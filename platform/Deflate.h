#pragma once
// zlib's deflate for the image data of the PNG files an export writes: one
// stream for the whole run, made once and reset for each picture, so that
// nothing of its state (some 25 KB) is allocated, cleared or given back per
// picture. Its settings for pictures suit at most 62 rows of 33 bytes:
// level 1, fixed Huffman codes, a window of 2 KB that holds a whole picture
// and a memory level that keeps it in one block; for a sheet, written once
// and large, zlib's usual settings. zlib's output is the same for the same
// bytes, so the same picture always gives the same file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

enum class DeflateFor : std::uint8_t { Pictures, Sheet };

class Deflater {
 public:
  // Throws std::bad_alloc should zlib not get its memory.
  explicit Deflater(DeflateFor use = DeflateFor::Pictures);
  ~Deflater();
  Deflater(Deflater&&) noexcept;
  Deflater& operator=(Deflater&&) noexcept;

  // The most bytes the zlib stream of size bytes takes.
  std::size_t MostBytes(std::size_t size) const;
  // Compresses data into out (at least MostBytes(data.size()) bytes) as one
  // zlib stream and returns its length.
  std::size_t Compress(std::span<const std::uint8_t> data, std::span<std::uint8_t> out);

 private:
  struct Stream;
  std::unique_ptr<Stream> State;
};
