#include "bitmap/PngFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

#include "base/Failures.h"
#include "bitmap/IndexMap.h"
#include "platform/Checksum.h"
#include "platform/PngLibrary.h"

namespace {

constexpr std::array<std::uint8_t, 8> Signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t IhdrLengthAt = 8;
constexpr std::size_t IhdrTypeAt = 12;
constexpr std::size_t IhdrWidthAt = 16;
constexpr std::size_t IhdrHeightAt = 20;

// Where the chunks of an exported file stand: each chunk is its data's
// length (4 bytes, big-endian), its type (4), its data and the CRC-32 of its
// type and data (4).
constexpr std::size_t ChunkDataAt = 8;
constexpr std::size_t ChunkCrcSize = 4;
constexpr std::size_t IhdrAt = Signature.size();
constexpr std::size_t PlteAt = IhdrAt + ChunkDataAt + 13 + ChunkCrcSize;
constexpr std::size_t TrnsAt = PlteAt + ChunkDataAt + 768 + ChunkCrcSize;
constexpr std::size_t IdatAt = TrnsAt + ChunkDataAt + 255 + ChunkCrcSize;
constexpr std::size_t IdatDataAt = IdatAt + ChunkDataAt;
constexpr std::array<std::uint8_t, 12> IendChunk = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

void PutBigEndian(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The CRC of the chunk at at, whose data of length bytes stand in place.
void PutChunkCrc(std::span<std::uint8_t> bytes, std::size_t at, std::size_t length) {
  PutBigEndian(bytes, at + ChunkDataAt + length, Crc32(0, bytes.subspan(at + 4, 4 + length)));
}

void PutChunk(std::span<std::uint8_t> bytes, std::size_t at, const char (&type)[5], std::span<const std::uint8_t> data) {
  PutBigEndian(bytes, at, static_cast<std::uint32_t>(data.size()));
  std::copy_n(type, 4, bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
  std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + ChunkDataAt));
  PutChunkCrc(bytes, at, data.size());
}

std::uint32_t BigEndianAt(const std::array<std::uint8_t, PngStartSize>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

std::optional<NumberedError> SizeRefusal(std::uint32_t width, std::uint32_t height, const std::string& fileName) {
  if (width != static_cast<std::uint32_t>(PictureWidth))
    return NumberedError{ErrorNumber::BmpWidthNot32, fileName, RefusedFile::Png};
  if (height < 1 || height > static_cast<std::uint32_t>(MaxRows))
    return NumberedError{ErrorNumber::BmpHeightNot1To62, fileName, RefusedFile::Png};
  return std::nullopt;
}

// A file libpng gave up on. Its size, as the header libpng read gives it,
// or, where libpng refused the header itself (a size beyond its limits, say),
// as the IHDR chunk right after the signature gives it, is judged first, as
// a BMP file's is.
NumberedError Refusal(const PngSamples& samples, const std::string& fileName) {
  const std::array<std::uint8_t, PngStartSize>& start = samples.Start;
  if (samples.StartRead < Signature.size() || !std::equal(Signature.begin(), Signature.end(), start.begin()))
    return NumberedError{ErrorNumber::NoBmpFile, fileName, RefusedFile::Png};
  std::optional<NumberedError> refusal;
  if (samples.HeaderRead)
    refusal = SizeRefusal(samples.Width, samples.Height, fileName);
  else if (samples.StartRead > IhdrHeightAt + 3 && BigEndianAt(start, IhdrLengthAt) == 13 &&
           std::memcmp(start.data() + IhdrTypeAt, "IHDR", 4) == 0)
    refusal = SizeRefusal(BigEndianAt(start, IhdrWidthAt), BigEndianAt(start, IhdrHeightAt), fileName);
  return refusal.value_or(NumberedError{ErrorNumber::NoBmpFile, fileName, RefusedFile::DamagedPng});
}

std::size_t PixelAt(int row, int column, std::size_t bytesPerPixel) {
  return static_cast<std::size_t>(row) * PngRowStride + static_cast<std::size_t>(column) * bytesPerPixel;
}

// The indexes as they stand when the palette has the game's colour at each
// one used; else each index's colour matched. Either way an index that the
// tRNS chunk makes fully transparent is transparent: GIMP keeps the colour
// map but moves the transparent pixels to an index of their own.
void IndexedPixels(const PngSamples& samples, PaletteCheck& check, Canvas& canvas) {
  const ColourKeys game = GameColourKeys(check.Chosen());
  bool keepsIndexes = true;
  IndexUses uses{};
  for (int row = 0; row < canvas.Rows; ++row)
    for (int column = 0; column < PictureWidth; ++column) {
      const std::size_t index = samples.Rows[PixelAt(row, column, 1)];
      ++uses[index];
      const std::uint8_t* colour = samples.Palette.data() + 3 * index;
      if (index >= samples.PaletteEntries || ColourKeyOf(colour[0], colour[1], colour[2]) != game[index])
        keepsIndexes = false;
    }

  // The PLTE in the BMP file's layout of blue, green, red and a spare byte.
  std::array<std::uint8_t, 1024> filePalette{};
  for (std::size_t f = 0; f < samples.PaletteEntries; ++f) {
    filePalette[4 * f] = samples.Palette[3 * f + 2];
    filePalette[4 * f + 1] = samples.Palette[3 * f + 1];
    filePalette[4 * f + 2] = samples.Palette[3 * f];
  }
  const std::span<const std::uint8_t> paletteBytes(filePalette.data(), 4 * samples.PaletteEntries);
  // What each index becomes.
  IndexMap map = MakeIndexMap(check.Chosen(), paletteBytes);
  for (std::size_t f = 0; f < map.size(); ++f) {
    if (keepsIndexes) map[f] = static_cast<std::uint8_t>(f);
    if (f < samples.AlphaEntries && samples.Alpha[f] == 0) map[f] = TransparentIndex;
  }
  CountIndexedPixels(check, uses, map, paletteBytes);
  for (int row = 0; row < canvas.Rows; ++row)
    for (int column = 0; column < PictureWidth; ++column)
      canvas.Pixels[static_cast<std::size_t>(PictureWidth * row + column)] = map[samples.Rows[PixelAt(row, column, 1)]];
}

// Red, green, blue and maybe alpha, of 8 or 16 bits each: each colour
// matched, alpha 0 transparent.
void ColourPixels(const PngSamples& samples, PaletteCheck& check, Canvas& canvas, const std::string& fileName) {
  const bool wide = samples.SampleBits == 16;
  if ((samples.Channels != 3 && samples.Channels != 4) || (!wide && samples.SampleBits != 8))
    throw NumberedError{ErrorNumber::NoBmpFile, fileName, RefusedFile::DamagedPng};
  const std::size_t sampleBytes = wide ? 2 : 1;
  const std::size_t pixelBytes = sampleBytes * static_cast<std::size_t>(samples.Channels);
  const auto sample = [&samples, wide](std::size_t at) -> std::uint32_t {
    if (!wide) return samples.Rows[at];
    const std::uint32_t value = std::uint32_t{samples.Rows[at]} << 8 | samples.Rows[at + 1];
    return (value * 255 + 32767) / 65535;
  };
  const ColourKeys game = GameColourKeys(check.Chosen());
  for (int row = 0; row < canvas.Rows; ++row)
    for (int column = 0; column < PictureWidth; ++column) {
      const std::size_t at = PixelAt(row, column, pixelBytes);
      const std::uint32_t alpha = samples.Channels == 4 ? sample(at + 3 * sampleBytes) : 255;
      std::uint8_t& pixel = canvas.Pixels[static_cast<std::size_t>(PictureWidth * row + column)];
      if (alpha == 0) {
        pixel = TransparentIndex;
        continue;
      }
      const ColourKey colour = ColourKeyOf(sample(at), sample(at + sampleBytes), sample(at + 2 * sampleBytes));
      pixel = GameIndexOfColour(game, colour);
      if (pixel < TransparentIndex) check.Count(colour, 1);
    }
}

}  // namespace

PngFileBytes MakePngFileBytes(const GamePalette& palette) {
  PngFileBytes file;
  file.Bytes.resize(IdatDataAt + file.Compressor.MostBytes(file.Rows.size()) + ChunkCrcSize + IendChunk.size());
  std::copy(Signature.begin(), Signature.end(), file.Bytes.begin());
  const std::array<std::uint8_t, 13> header = {0, 0, 0, PictureWidth, 0, 0, 0, 1, 8, 3, 0, 0, 0};
  PutChunk(file.Bytes, IhdrAt, "IHDR", header);
  std::array<std::uint8_t, 768> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint8_t>(4 * palette[i]);
  PutChunk(file.Bytes, PlteAt, "PLTE", colours);
  std::array<std::uint8_t, TransparentIndex + 1> alpha{};
  alpha.fill(255);
  alpha[TransparentIndex] = 0;
  PutChunk(file.Bytes, TrnsAt, "tRNS", alpha);
  std::copy_n("IDAT", 4, file.Bytes.begin() + IdatAt + 4);
  return file;
}

std::span<const std::uint8_t> EncodePng(const Canvas& canvas, PngFileBytes& file) {
  const int rows = std::clamp<int>(canvas.Rows, 1, MaxRows);
  const std::span<std::uint8_t> bytes(file.Bytes);
  PutBigEndian(bytes, IhdrAt + ChunkDataAt + 4, static_cast<std::uint32_t>(rows));
  PutChunkCrc(bytes, IhdrAt, 13);

  constexpr std::size_t rowSize = 1 + PictureWidth;
  for (std::size_t row = 0; row < static_cast<std::size_t>(rows); ++row)
    std::memcpy(file.Rows.data() + rowSize * row + 1, canvas.Pixels.data() + PictureWidth * row, PictureWidth);
  const std::size_t room = bytes.size() - IdatDataAt - ChunkCrcSize - IendChunk.size();
  const std::size_t length = file.Compressor.Compress(std::span(file.Rows.data(), rowSize * static_cast<std::size_t>(rows)),
                                                      bytes.subspan(IdatDataAt, room));
  PutBigEndian(bytes, IdatAt, static_cast<std::uint32_t>(length));
  PutChunkCrc(bytes, IdatAt, length);
  const std::size_t end = IdatDataAt + length + ChunkCrcSize;
  std::copy(IendChunk.begin(), IendChunk.end(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
  return bytes.first(end + IendChunk.size());
}

std::vector<std::uint8_t> EncodePng(const Canvas& canvas, const GamePalette& palette) {
  PngFileBytes file = MakePngFileBytes(palette);
  const std::span<const std::uint8_t> bytes = EncodePng(canvas, file);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

Canvas DecodePng(ByteSource& source, const std::string& fileName, PaletteCheck& check) {
  const auto samples = std::make_unique<PngSamples>();
  bool read = false;
  try {
    read = ReadPngSamples(source, *samples);
  } catch (const FileError& error) {
    if (error.Code != ShortReadCode) throw;
  }
  if (!read) throw Refusal(*samples, fileName);
  if (const std::optional<NumberedError> refusal = SizeRefusal(samples->Width, samples->Height, fileName)) throw *refusal;

  Canvas canvas;
  canvas.Rows = static_cast<std::uint8_t>(samples->Height);
  if (samples->Indexed)
    IndexedPixels(*samples, check, canvas);
  else
    ColourPixels(*samples, check, canvas, fileName);
  for (std::size_t p = 0; p < std::size_t{PictureWidth} * canvas.Rows; ++p)
    if (canvas.Pixels[p] == ReservedIndex) canvas.Pixels[p] = TransparentIndex;
  return canvas;
}

Canvas DecodePng(ByteSource& source, const std::string& fileName, const GamePalette& palette) {
  PaletteCheck check(palette, palette);
  return DecodePng(source, fileName, check);
}
