#include "bitmap/Deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr std::size_t Window = 32768;
constexpr std::size_t ShortestMatch = 3;
constexpr std::size_t LongestMatch = 258;
// A table of 2,048 stamps (16 KB) stays in the processor's first cache; one
// four times larger found 0.1 % fewer bytes on real sets.
constexpr int HashBits = 11;
// A match's first four positions go into the table, its start among them:
// where a later match of a sprite's rows starts is mostly there. Each
// position more cost more than it found.
constexpr std::size_t PositionsNoted = 4;

// A code of Count bits, lowest first as the stream takes it.
struct Bits {
  std::uint32_t Value = 0;
  std::uint32_t Count = 0;
};

// A Huffman code's bits, highest first, turned to go lowest first.
constexpr std::uint32_t Reversed(std::uint32_t code, std::uint32_t count) {
  std::uint32_t reversed = 0;
  for (std::uint32_t i = 0; i < count; ++i) reversed |= ((code >> i) & 1) << (count - 1 - i);
  return reversed;
}

// The fixed code of a symbol of the literals and lengths: 0 to 143 in 8
// bits from 0x30, 144 to 255 in 9 from 0x190, 256 to 279 in 7 from 0, 280 to
// 287 in 8 from 0xC0.
constexpr Bits SymbolCode(std::uint32_t symbol) {
  if (symbol < 144) return {Reversed(0x30 + symbol, 8), 8};
  if (symbol < 256) return {Reversed(0x190 + symbol - 144, 9), 9};
  if (symbol < 280) return {Reversed(symbol - 256, 7), 7};
  return {Reversed(0xC0 + symbol - 280, 8), 8};
}

constexpr std::array<Bits, 256> LiteralCodes = [] {
  std::array<Bits, 256> codes{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) codes[byte] = SymbolCode(byte);
  return codes;
}();

// Each length's symbol (257 to 285) with its extra bits, by length.
constexpr std::array<Bits, LongestMatch + 1> LengthCodes = [] {
  constexpr std::array<std::uint32_t, 29> first = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  std::array<Bits, LongestMatch + 1> codes{};
  for (std::uint32_t k = 0; k < first.size(); ++k) {
    const Bits symbol = SymbolCode(257 + k);
    // Lengths 227 to 257 take symbol 284 and 5 extra bits; 258 takes 285 of
    // its own, without extra bits.
    const std::uint32_t extra = k < 8 || k == 28 ? 0 : (k - 4) / 4;
    const std::uint32_t last = k == 28 ? LongestMatch : std::min<std::uint32_t>(first[k] + (1u << extra) - 1, LongestMatch - 1);
    for (std::uint32_t length = first[k]; length <= last; ++length)
      codes[length] = {symbol.Value | (length - first[k]) << symbol.Count, symbol.Count + extra};
  }
  return codes;
}();

// Distance d's code: d - 1 below 4 as it is; else the code of its highest
// bit and the bit below it, with the bits under those as extra bits.
constexpr Bits DistanceCode(std::uint32_t distance) {
  const std::uint32_t d = distance - 1;
  if (d < 4) return {Reversed(d, 5), 5};
  const std::uint32_t high = static_cast<std::uint32_t>(std::bit_width(d)) - 1;
  const std::uint32_t extra = high - 1;
  const std::uint32_t code = 2 * high + ((d >> extra) & 1);
  return {Reversed(code, 5) | (d & ((1u << extra) - 1)) << 5, 5 + extra};
}

// The distances of a sprite's runs and rows, looked up.
constexpr std::size_t NearDistances = 256;
constexpr std::array<Bits, NearDistances + 1> NearDistanceCodes = [] {
  std::array<Bits, NearDistances + 1> codes{};
  for (std::uint32_t d = 1; d <= NearDistances; ++d) codes[d] = DistanceCode(d);
  return codes;
}();

Bits DistanceBits(std::size_t distance) {
  return distance <= NearDistances ? NearDistanceCodes[distance] : DistanceCode(static_cast<std::uint32_t>(distance));
}

// Bits gathered lowest first and written out 32 at a time. A literal, a
// match (at most 8 + 5 + 5 + 13 bits) or the end goes in whole, so Pending
// never holds more than 63 bits.
struct BitWriter {
  std::span<std::uint8_t> Out;
  std::size_t At = 0;
  std::uint64_t Pending = 0;
  std::uint32_t Count = 0;

  void Put(Bits bits) {
    Pending |= std::uint64_t{bits.Value} << Count;
    Count += bits.Count;
    if (Count >= 32) {
      for (std::size_t i = 0; i < 4; ++i) Out[At + i] = static_cast<std::uint8_t>(Pending >> (8 * i));
      At += 4;
      Pending >>= 32;
      Count -= 32;
    }
  }

  // The last bits, the last byte filled out with zero bits.
  void Finish() {
    for (; Count > 0; Count -= std::min<std::uint32_t>(Count, 8)) {
      Out[At++] = static_cast<std::uint8_t>(Pending);
      Pending >>= 8;
    }
  }
};

// The little-endian number of the bytes at at, which the caller has checked
// are there, in one load: the hashes and the comparisons of matches read
// most of the data this way.
template <typename Number>
Number LittleAt(std::span<const std::uint8_t> data, std::size_t at) {
  Number value;
  std::memcpy(&value, data.data() + at, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    Number turned = 0;
    for (std::size_t i = 0; i < sizeof value; ++i) turned |= ((value >> (8 * i)) & 0xFF) << (8 * (sizeof value - 1 - i));
    value = turned;
  }
  return value;
}

// How many bytes from at match those distance bytes before, up to most.
std::size_t MatchLength(std::span<const std::uint8_t> data, std::size_t at, std::size_t distance, std::size_t most) {
  std::size_t length = 0;
  for (; length + 8 <= most; length += 8) {
    const std::uint64_t differ = LittleAt<std::uint64_t>(data, at + length) ^ LittleAt<std::uint64_t>(data, at - distance + length);
    if (differ != 0) return length + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
  }
  while (length < most && data[at + length] == data[at - distance + length]) ++length;
  return length;
}

// The hash of the 3 bytes at at, read with the byte after them.
std::size_t HashAt(std::span<const std::uint8_t> data, std::size_t at) {
  return ((LittleAt<std::uint32_t>(data, at) & 0xFFFFFF) * 2654435761u) >> (32 - HashBits);
}

// Adler-32, 64 bytes at a time: the bytes of each 8 summed in 16-bit lanes
// (even and odd places apart), and the lanes' sums before each 8 summed too,
// so that one multiplication per sum weighs and adds up the lanes of all 64.
// No lane passes 16 bits: a lane of 8 bytes' sums at most 2,040, weighed by
// at most 20 in all, the sums before at most 14,280, four lanes of them at
// most 57,120. a and b stay within 64 bits over a mebibyte before they are
// reduced.
std::uint32_t Adler32(std::span<const std::uint8_t> data) {
  constexpr std::uint64_t Modulus = 65521;
  constexpr std::uint64_t Lanes = 0x00FF00FF00FF00FF;
  constexpr std::uint64_t AddLanes = 0x0001000100010001;
  // Each byte weighed by the bytes from it to the end of its 8.
  constexpr std::uint64_t WeighEven = 0x0008000600040002;
  constexpr std::uint64_t WeighOdd = 0x0007000500030001;
  std::uint64_t a = 1;
  std::uint64_t b = 0;
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t end = at + std::min<std::size_t>(data.size() - at, std::size_t{1} << 20);
    for (; at + 64 <= end; at += 64) {
      std::uint64_t even = 0;
      std::uint64_t odd = 0;
      std::uint64_t before = 0;
      for (std::size_t word = 0; word < 64; word += 8) {
        before += even + odd;
        const std::uint64_t bytes = LittleAt<std::uint64_t>(data, at + word);
        even += bytes & Lanes;
        odd += (bytes >> 8) & Lanes;
      }
      b += 64 * a + 8 * ((before * AddLanes) >> 48) + ((even * WeighEven) >> 48) + ((odd * WeighOdd) >> 48);
      a += ((even + odd) * AddLanes) >> 48;
    }
    for (; at < end; ++at) {
      a += data[at];
      b += a;
    }
    a %= Modulus;
    b %= Modulus;
  }
  return static_cast<std::uint32_t>(b << 16 | a);
}

}  // namespace

Deflater::Deflater() : Latest(std::size_t{1} << HashBits, 0), Next(1) {}

std::size_t Deflater::MostBytes(std::size_t size) {
  // 2 bytes of header, 3 + 9 * size + 7 bits of block, 4 bytes of Adler-32.
  const std::size_t beyondSize = size / 8 + (size % 8 + 17) / 8 + 6;
  if (size > std::numeric_limits<std::size_t>::max() - beyondSize) throw std::length_error("Deflater: data too long");
  return size + beyondSize;
}

std::size_t Deflater::Compress(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
  if (out.size() < MostBytes(data.size())) throw std::logic_error("Deflater: no room for the stream");
  const std::size_t size = data.size();
  const std::uint64_t first = Next;
  Next += size;

  BitWriter writer{out};
  writer.Put({0x0178, 16});
  writer.Put({0b011, 3});
  std::size_t at = 0;
  // A match starts where 4 bytes can be read for its hash.
  while (at + 4 <= size) {
    const std::uint64_t stamp = first + at;
    std::uint64_t& latest = Latest[HashAt(data, at)];
    const std::uint64_t distance = stamp - latest;
    latest = stamp;
    std::size_t length = 0;
    // Within the window and this call's data: a stamp of an earlier call, or
    // one never written, lies before it.
    if (distance - 1 < std::min<std::size_t>(at, Window))
      length = MatchLength(data, at, distance, std::min(size - at, LongestMatch));
    if (length < ShortestMatch) {
      writer.Put(LiteralCodes[data[at]]);
      ++at;
      continue;
    }
    const Bits lengthBits = LengthCodes[length];
    const Bits distanceBits = DistanceBits(distance);
    writer.Put({lengthBits.Value | distanceBits.Value << lengthBits.Count, lengthBits.Count + distanceBits.Count});
    for (std::size_t k = 1; k < PositionsNoted; ++k)
      if (k < length && at + k + 4 <= size) Latest[HashAt(data, at + k)] = stamp + k;
    at += length;
  }
  for (; at < size; ++at) writer.Put(LiteralCodes[data[at]]);
  writer.Put({0, 7});
  writer.Finish();
  const std::uint32_t check = Adler32(data);
  for (int i = 0; i < 4; ++i) out[writer.At + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(check >> (24 - 8 * i));
  return writer.At + 4;
}
