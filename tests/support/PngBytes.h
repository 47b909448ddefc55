#pragma once
// PNG files for tests, made chunk by chunk: the chunks of a file, a file put
// together from chunks (each with its CRC), and raw image data compressed by
// zlib, so that a test can write any kind of PNG, sound or spoilt.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Canvas.h"
#include "support/Bytes.h"

struct PngChunk {
  std::string Type;
  Bytes Data;
  bool CrcRight = true;
};

inline const Bytes PngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The chunks after the signature, as far as whole ones stand in the file.
std::vector<PngChunk> PngChunks(const Bytes& file);

// The signature and the chunks, each with its length and CRC.
Bytes PngFile(const std::vector<PngChunk>& chunks);

// The 13 bytes of an IHDR chunk.
Bytes IhdrData(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace = 0);

// Rows of raw samples (each without its filter byte) as the IDAT data of a
// file without interlace: filter byte 0 before each row, compressed.
Bytes IdatData(const std::vector<Bytes>& rows);

// IdatData's rows, then extra more bytes of zeros in the same stream after
// them, which a reader that inflates to the stream's end inflates whole:
// each mebibyte of them is one block, made once and repeated, so that
// gigabytes take the test no time to make.
Bytes IdatDataWithMore(const std::vector<Bytes>& rows, std::uint64_t extraMebibytes);

// count zero bytes compressed by zlib, made a piece at a time: a test that
// held them all would count them in the peak memory of the program it runs.
Bytes DeflatedZeros(std::size_t count);

// The image data of the PNG file the export writes of canvas, before it is
// compressed: each row a filter byte 0 and its 32 indexes.
Bytes ImageRows(const Canvas& canvas);

// A zlib stream inflated by zlib, its output taken 1 KB at a time so that
// every match reaches back through inflate's window of 32 KB, as in a reader
// that takes its rows in pieces: a distance beyond the window fails. Nothing
// when the stream does not end whole (damaged, cut short, a wrong Adler-32)
// or bytes follow its end.
std::optional<Bytes> Inflated(std::span<const std::uint8_t> stream);

// The IDAT chunks' data, put together and inflated; throws when they do not
// inflate whole.
Bytes InflatedImageData(const std::vector<PngChunk>& chunks);

// The file with the width and height of its IHDR chunk changed, the CRC
// made right.
Bytes WithSize(const Bytes& file, std::uint32_t width, std::uint32_t height);

// The file with a chunk of the type before its last chunk (IEND) whose
// length runs far past the file's end.
Bytes WithHugeChunk(const Bytes& file, const std::string& type);

// Gives every whole chunk of the file the CRC of its type and data, so
// that a mutated file reaches past the reader's checksums.
void MakeChunkCrcsRight(Bytes& file);

void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value);
std::uint32_t BigEndianAt(const Bytes& bytes, std::size_t at);
