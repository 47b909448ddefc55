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

std::optional<NumberedError> SizeRefusal(const ImageRule& rule, std::uint32_t width, std::uint32_t height) {
  if (std::optional<NumberedError> refusal = WidthRefusal(rule, width)) return refusal;
  return HeightRefusal(rule, width, height);
}

// A file libpng gave up on. Its size, as the header libpng read gives it,
// or, where libpng refused the header itself (a size beyond its limits, say),
// as the IHDR chunk right after the signature gives it, is judged first, as
// a BMP file's is.
NumberedError Refusal(const PngSamples& samples, const std::string& fileName, const ImageRule& rule) {
  const std::array<std::uint8_t, PngStartSize>& start = samples.Start;
  if (samples.StartRead < Signature.size() || !std::equal(Signature.begin(), Signature.end(), start.begin()))
    return NumberedError{ErrorNumber::NoBmpFile, fileName, RefusedFile::Png};
  std::optional<NumberedError> refusal;
  if (samples.HeaderRead)
    refusal = SizeRefusal(rule, samples.Width, samples.Height);
  else if (samples.StartRead > IhdrHeightAt + 3 && BigEndianAt(start, IhdrLengthAt) == 13 &&
           std::memcmp(start.data() + IhdrTypeAt, "IHDR", 4) == 0)
    refusal = SizeRefusal(rule, BigEndianAt(start, IhdrWidthAt), BigEndianAt(start, IhdrHeightAt));
  return refusal.value_or(NumberedError{ErrorNumber::NoBmpFile, fileName, RefusedFile::DamagedPng});
}

// Calls at(pixel, sample) for each pixel of the image, in order: the index
// of the image's pixel and that of its first sample in samples.Rows.
template <typename At>
void EachPixel(const PngSamples& samples, std::size_t bytesPerPixel, At&& at) {
  std::size_t pixel = 0;
  for (std::size_t row = 0; row < samples.Height; ++row)
    for (std::size_t column = 0, sample = row * samples.RowStride; column < samples.Width;
         ++column, ++pixel, sample += bytesPerPixel)
      at(pixel, sample);
}

// The indexes as they stand when the palette has the chosen palette's colour
// at each one used; else each index's colour matched. Either way an index
// that the tRNS chunk makes fully transparent is transparent: GIMP keeps the
// colour map but moves the transparent pixels to an index of their own.
void IndexedPixels(const PngSamples& samples, PaletteCheck& check, Image& image) {
  const ColourKeys game = GameColourKeys(check.Chosen());
  bool keepsIndexes = true;
  IndexUses uses{};
  EachPixel(samples, 1, [&](std::size_t, std::size_t sample) {
    const std::size_t index = samples.Rows[sample];
    ++uses[index];
    const std::uint8_t* colour = samples.Palette.data() + 3 * index;
    if (index >= samples.PaletteEntries || ColourKeyOf(colour[0], colour[1], colour[2]) != game[index])
      keepsIndexes = false;
  });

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
  EachPixel(samples, 1, [&](std::size_t pixel, std::size_t sample) { image.Pixels[pixel] = map[samples.Rows[sample]]; });
}

// Red, green, blue and maybe alpha, of 8 or 16 bits each: each colour
// matched, alpha 0 transparent.
void ColourPixels(const PngSamples& samples, PaletteCheck& check, Image& image, const std::string& fileName) {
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
  EachPixel(samples, pixelBytes, [&](std::size_t at, std::size_t first) {
    const std::uint32_t alpha = samples.Channels == 4 ? sample(first + 3 * sampleBytes) : 255;
    std::uint8_t& pixel = image.Pixels[at];
    if (alpha == 0) {
      pixel = TransparentIndex;
      return;
    }
    const ColourKey colour = ColourKeyOf(sample(first), sample(first + sampleBytes), sample(first + 2 * sampleBytes));
    pixel = GameIndexOfColour(game, colour);
    if (pixel < TransparentIndex) check.Count(colour, 1);
  });
}

// The signature and the chunks before the image data of a picture of width
// by height pixels in palette's colours, index 254 transparent.
std::vector<std::uint8_t> PngHead(std::uint32_t width, std::uint32_t height, const Palette& palette) {
  std::vector<std::uint8_t> bytes(IdatAt);
  std::copy(Signature.begin(), Signature.end(), bytes.begin());
  std::array<std::uint8_t, 13> header = {0, 0, 0, 0, 0, 0, 0, 0, 8, 3, 0, 0, 0};
  PutBigEndian(header, 0, width);
  PutBigEndian(header, 4, height);
  PutChunk(bytes, IhdrAt, "IHDR", header);
  std::array<std::uint8_t, 768> colours{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours[3 * i] = palette[i].Red;
    colours[3 * i + 1] = palette[i].Green;
    colours[3 * i + 2] = palette[i].Blue;
  }
  PutChunk(bytes, PlteAt, "PLTE", colours);
  std::array<std::uint8_t, TransparentIndex + 1> alpha{};
  alpha.fill(255);
  alpha[TransparentIndex] = 0;
  PutChunk(bytes, TrnsAt, "tRNS", alpha);
  return bytes;
}

// The IDAT chunk of the length bytes of image data that stand in place in
// bytes, then IEND; returns the end of the file.
std::size_t PutImageDataAndEnd(std::span<std::uint8_t> bytes, std::size_t length) {
  std::copy_n("IDAT", 4, bytes.begin() + IdatAt + 4);
  PutBigEndian(bytes, IdatAt, static_cast<std::uint32_t>(length));
  PutChunkCrc(bytes, IdatAt, length);
  const std::size_t end = IdatDataAt + length + ChunkCrcSize;
  std::copy(IendChunk.begin(), IendChunk.end(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
  return end + IendChunk.size();
}

}  // namespace

PngFileBytes MakePngFileBytes(const Palette& palette) {
  PngFileBytes file;
  file.Bytes = PngHead(PictureWidth, 1, palette);
  file.Bytes.resize(IdatDataAt + file.Compressor.MostBytes(file.Rows.size()) + ChunkCrcSize + IendChunk.size());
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
  return bytes.first(PutImageDataAndEnd(bytes, length));
}

std::vector<std::uint8_t> EncodePng(const Canvas& canvas, const Palette& palette) {
  PngFileBytes file = MakePngFileBytes(palette);
  const std::span<const std::uint8_t> bytes = EncodePng(canvas, file);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> EncodePng(const Image& image, const Palette& palette) {
  const std::size_t rowSize = 1 + std::size_t{image.Width};
  std::vector<std::uint8_t> rows(rowSize * image.Height);
  for (std::size_t row = 0; row < image.Height; ++row)
    std::memcpy(rows.data() + rowSize * row + 1, image.Pixels.data() + row * image.Width, image.Width);
  Deflater compressor;
  std::vector<std::uint8_t> bytes = PngHead(image.Width, image.Height, palette);
  bytes.resize(IdatDataAt + compressor.MostBytes(rows.size()) + ChunkCrcSize + IendChunk.size());
  const std::size_t room = bytes.size() - IdatDataAt - ChunkCrcSize - IendChunk.size();
  const std::size_t length = compressor.Compress(rows, std::span(bytes).subspan(IdatDataAt, room));
  bytes.resize(PutImageDataAndEnd(bytes, length));
  return bytes;
}

Image DecodePng(ByteSource& source, const std::string& fileName, PaletteCheck& check, const ImageRule& rule) {
  const auto samples = std::make_unique<PngSamples>();
  const PngLimits limits{rule.MostWidth, rule.MostHeight, rule.MostPixels, rule.MostPngBytes};
  bool read = false;
  try {
    read = ReadPngSamples(source, limits, *samples);
  } catch (const FileError& error) {
    if (error.Code != ShortReadCode) throw;
  }
  if (!read) throw Refusal(*samples, fileName, rule);
  if (const std::optional<NumberedError> refusal = SizeRefusal(rule, samples->Width, samples->Height)) throw *refusal;

  Image image = BlankImage(samples->Width, samples->Height, 0);
  if (samples->Indexed)
    IndexedPixels(*samples, check, image);
  else
    ColourPixels(*samples, check, image, fileName);
  std::replace(image.Pixels.begin(), image.Pixels.end(), ReservedIndex, TransparentIndex);
  return image;
}
