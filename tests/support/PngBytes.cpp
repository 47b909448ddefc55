/*
 * Builds PNG files from chunks and takes them apart again, with zlib for checksums and image data.
 * PngChunks and PngFile mirror each other: a chunk carries its type, its data and whether its
 * checksum is right, so a file can be split, changed and put together with fresh checksums. Image
 * data is made from rows that each begin with a filter byte of 0, and the inflating functions give
 * such rows back as raw bytes. WithHugeChunk and MakeChunkCrcsRight work on the file's bytes
 * directly instead.
 */
#include "support/PngBytes.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>

// Overwrites four bytes that must already be there; the highest byte goes first, so 258 becomes 0,
// 0, 1, 2.
void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t BigEndianAt(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

// Skips the signature without comparing it. A chunk that runs past the end of the file ends the
// list, and the whole chunks before it are kept.
std::vector<PngChunk> PngChunks(const Bytes& file) {
  std::vector<PngChunk> chunks;
  std::size_t at = PngSignature.size();
  // 12 bytes are a chunk without data: length, type and checksum, 4 each. This check also keeps
  // the subtraction below from wrapping.
  while (at + 12 <= file.size()) {
    const std::uint32_t length = BigEndianAt(file, at);
    if (length > file.size() - at - 12) break;
    PngChunk chunk;
    chunk.Type.assign(file.begin() + static_cast<long>(at) + 4, file.begin() + static_cast<long>(at) + 8);
    chunk.Data.assign(file.begin() + static_cast<long>(at) + 8, file.begin() + static_cast<long>(at + 8 + length));
    // The checksum covers type and data but not the length.
    const uLong crc = crc32(0, file.data() + at + 4, 4 + length);
    chunk.CrcRight = crc == BigEndianAt(file, at + 8 + length);
    chunks.push_back(chunk);
    at += 12 + length;
  }
  return chunks;
}

Bytes PngFile(const std::vector<PngChunk>& chunks) {
  Bytes file = PngSignature;
  for (const PngChunk& chunk : chunks) {
    const std::size_t at = file.size();
    file.resize(at + 4);
    PutBigEndian(file, at, static_cast<std::uint32_t>(chunk.Data.size()));
    file.insert(file.end(), chunk.Type.begin(), chunk.Type.end());
    file.insert(file.end(), chunk.Data.begin(), chunk.Data.end());
    const uLong crc = crc32(0, file.data() + at + 4, static_cast<uInt>(4 + chunk.Data.size()));
    file.resize(file.size() + 4);
    // Flipping the lowest bit makes a checksum that is certain to be wrong, for chunks that ask
    // for one.
    PutBigEndian(file, file.size() - 4, static_cast<std::uint32_t>(crc) ^ (chunk.CrcRight ? 0u : 1u));
  }
  return file;
}

// Bytes 10 and 11, the compression and filter methods, stay 0, the one value PNG defines for each.
Bytes IhdrData(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace) {
  Bytes data(13);
  PutBigEndian(data, 0, width);
  PutBigEndian(data, 4, height);
  data[8] = static_cast<std::uint8_t>(bitDepth);
  data[9] = static_cast<std::uint8_t>(colourType);
  data[12] = static_cast<std::uint8_t>(interlace);
  return data;
}

Bytes IdatData(const std::vector<Bytes>& rows) {
  Bytes raw;
  for (const Bytes& row : rows) {
    // Filter type 0: the row's bytes stand as they are.
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  // compressBound gives the worst case, so the buffer cannot be too small; compress then sets size
  // to the length really used.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  if (compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
    throw std::runtime_error("zlib could not compress");
  packed.resize(size);
  return packed;
}

// Compresses one mebibyte of zeros once and appends that block extraMebibytes times, so even a
// very large count costs little processor time.
Bytes IdatDataWithMore(const std::vector<Bytes>& rows, std::uint64_t extraMebibytes) {
  Bytes raw;
  for (const Bytes& row : rows) {
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("zlib could not start");
  Bytes out(1 << 20);
  // Each piece ends with a full flush, after which zlib starts afresh: the
  // same input gives the same bytes again.
  const auto pack = [&stream, &out](Bytes& input, int flush) {
    Bytes packed;
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      // A call that finds nothing left to write returns Z_BUF_ERROR, which is harmless here: it
      // happens when the last output filled the buffer exactly.
      if (deflate(&stream, flush) == Z_STREAM_ERROR) throw std::runtime_error("zlib could not compress");
      packed.insert(packed.end(), out.begin(), out.end() - stream.avail_out);
    } while (stream.avail_out == 0);
    return packed;
  };
  // A full flush ends on a byte boundary and later data does not refer back past it, so the pieces
  // can be joined as whole bytes.
  Bytes packed = pack(raw, Z_FULL_FLUSH);
  Bytes zeros(1 << 20, 0);
  const Bytes block = pack(zeros, Z_FULL_FLUSH);
  for (std::uint64_t m = 0; m < extraMebibytes; ++m) packed.insert(packed.end(), block.begin(), block.end());
  Bytes nothing;
  const Bytes end = pack(nothing, Z_FINISH);
  packed.insert(packed.end(), end.begin(), end.end());
  deflateEnd(&stream);
  return packed;
}

// Feeds the zeros in pieces of 65,536, so the input never stands in memory whole: 100,000 goes in
// as 65,536 and then 34,464 with Z_FINISH. A count of 0 finishes at once and gives a valid empty
// stream.
Bytes DeflatedZeros(std::size_t count) {
  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("zlib could not start");
  Bytes zeros(1 << 16, 0);
  Bytes packed;
  Bytes out(1 << 16);
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    const std::size_t piece = std::min(count, zeros.size());
    count -= piece;
    stream.next_in = zeros.data();
    stream.avail_in = static_cast<uInt>(piece);
    const int flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      status = deflate(&stream, flush);
      packed.insert(packed.end(), out.begin(), out.end() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return packed;
}

// The canvas as image data before compression: PictureWidth + 1 bytes per row, the first of them
// filter type 0.
Bytes ImageRows(const Canvas& canvas) {
  Bytes rows;
  for (std::size_t row = 0; row < canvas.Rows; ++row) {
    rows.push_back(0);
    rows.insert(rows.end(), canvas.Pixels.begin() + static_cast<std::ptrdiff_t>(PictureWidth * row),
                canvas.Pixels.begin() + static_cast<std::ptrdiff_t>(PictureWidth * (row + 1)));
  }
  return rows;
}

// Gives nothing for a stream that is damaged or cut short, or that has bytes left after its end.
std::optional<Bytes> Inflated(std::span<const std::uint8_t> stream) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("zlib could not start");
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  Bytes data;
  std::array<std::uint8_t, 1024> piece{};
  int status = Z_OK;
  // Input that runs out before the end of the stream leaves inflate without progress; it then
  // returns Z_BUF_ERROR, which ends the loop.
  while (status == Z_OK) {
    z.next_out = piece.data();
    z.avail_out = static_cast<uInt>(piece.size());
    status = inflate(&z, Z_NO_FLUSH);
    data.insert(data.end(), piece.begin(), piece.end() - z.avail_out);
  }
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return data;
}

// The IDAT chunks are joined in file order first, as PNG lets one zlib stream be split between
// them at any byte.
Bytes InflatedImageData(const std::vector<PngChunk>& chunks) {
  Bytes packed;
  for (const PngChunk& chunk : chunks)
    if (chunk.Type == "IDAT") packed.insert(packed.end(), chunk.Data.begin(), chunk.Data.end());
  std::optional<Bytes> raw = Inflated(packed);
  if (!raw) throw std::runtime_error("the image data does not inflate");
  return *raw;
}

// Expects IHDR as the first chunk, with width at 0 and height at 4 of its data. PngFile works out
// the checksum anew, so the changed size does not show up as a checksum error.
Bytes WithSize(const Bytes& file, std::uint32_t width, std::uint32_t height) {
  std::vector<PngChunk> chunks = PngChunks(file);
  PutBigEndian(chunks.at(0).Data, 0, width);
  PutBigEndian(chunks.at(0).Data, 4, height);
  return PngFile(chunks);
}

// Takes the last 12 bytes of file to be IEND, which has no data, and puts the new chunk before it.
// The chunk claims 2,147,483,632 bytes, just within PNG's limit of 2^31 - 1, but 64 bytes follow
// and no checksum of its own.
Bytes WithHugeChunk(const Bytes& file, const std::string& type) {
  Bytes spoilt(file.begin(), file.end() - 12);
  const std::size_t at = spoilt.size();
  spoilt.resize(at + 4);
  PutBigEndian(spoilt, at, 0x7FFFFFF0u);
  spoilt.insert(spoilt.end(), type.begin(), type.end());
  spoilt.insert(spoilt.end(), 64, 0x5A);
  spoilt.insert(spoilt.end(), file.end() - 12, file.end());
  return spoilt;
}

// For a file whose bytes were changed in place: walks the chunks as PngChunks does and rewrites
// each checksum where it stands. Lengths are taken as they are, and the walk stops at one that
// runs past the end.
void MakeChunkCrcsRight(Bytes& file) {
  std::size_t at = PngSignature.size();
  while (at + 12 <= file.size()) {
    const std::uint32_t length = BigEndianAt(file, at);
    if (length > file.size() - at - 12) break;
    PutBigEndian(file, at + 8 + length, static_cast<std::uint32_t>(crc32(0, file.data() + at + 4, 4 + length)));
    at += 12 + length;
  }
}
