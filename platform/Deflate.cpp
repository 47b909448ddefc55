#include "platform/Deflate.h"

#include <zlib.h>

#include <new>
#include <stdexcept>
#include <utility>

namespace {

// Level 1 finds the runs of a sprite (transparent rows, the row above) as
// well as the higher levels do on pictures this small. zlib builds the
// Huffman trees of every block at any level above 0, so a memory level of 5
// (2,047 symbols a block, a hash table of 8 KB to clear per picture) keeps a
// picture in one block; fixed codes then save writing the trees. A window of
// 2 KB holds a whole picture, so it never slides.
struct Settings {
  int Level;
  int WindowBits;
  int MemoryLevel;
  int Strategy;
};
constexpr Settings ForPictures = {1, 11, 5, Z_FIXED};
constexpr Settings ForSheet = {Z_DEFAULT_COMPRESSION, 15, 8, Z_DEFAULT_STRATEGY};

}  // namespace

struct Deflater::Stream {
  z_stream Z{};
};

Deflater::Deflater(DeflateFor use) : State(std::make_unique<Stream>()) {
  const Settings& settings = use == DeflateFor::Sheet ? ForSheet : ForPictures;
  if (deflateInit2(&State->Z, settings.Level, Z_DEFLATED, settings.WindowBits, settings.MemoryLevel, settings.Strategy) !=
      Z_OK)
    throw std::bad_alloc();
}

Deflater::~Deflater() {
  if (State) deflateEnd(&State->Z);
}

Deflater::Deflater(Deflater&&) noexcept = default;
Deflater& Deflater::operator=(Deflater&& other) noexcept {
  if (this != &other) {
    if (State) deflateEnd(&State->Z);
    State = std::move(other.State);
  }
  return *this;
}

std::size_t Deflater::MostBytes(std::size_t size) const {
  return deflateBound(&State->Z, static_cast<uLong>(size));
}

std::size_t Deflater::Compress(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
  z_stream& z = State->Z;
  if (out.size() < MostBytes(data.size()) || deflateReset(&z) != Z_OK)
    throw std::logic_error("Deflater: no room for the stream");
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::logic_error("Deflater: the stream did not end");
  return out.size() - z.avail_out;
}
