#include "platform/PngLibrary.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/PngFunctions.h"

namespace {

// The table of libpng's functions, which ReadPngSamples and WritePalettePng
// load before libpng is first called: below, it is there and never throws.
const PngFunctions& Png() { return LoadPng(); }

// png_jmpbuf through the table.
jmp_buf& JumpBuffer(png_structp png) { return *Png().set_longjmp_fn(png, longjmp, sizeof(jmp_buf)); }

// What libpng keeps of one chunk in memory (an ICC profile, a text) and how
// many chunks it keeps; a larger ancillary chunk is skipped with a warning.
constexpr png_alloc_size_t MostChunkBytes = 1u << 20;
constexpr png_uint_32 MostKeptChunks = 64;
// More than any picture of 32 x 62 pixels needs: its data with no
// compression at all, and the palette and transparency chunks.
constexpr std::size_t MostWrittenBytes = 16384;

// libpng's error handler jumps back to the setjmp of ReadWithLibpng or
// WriteWithLibpng; its warnings (a skipped ancillary chunk, extra image
// data) change nothing that is read.
void Refuse(png_structp png, png_const_charp) { Png().longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

struct Reading {
  ByteSource* Source;
  PngSamples* Samples;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  std::uint64_t Position = 0;
  std::exception_ptr Failure;
};

// A failure of the source is kept, and libpng told to give up, only once
// the handler is left: the jump then passes no C++ object.
void ReadPiece(png_structp png, png_bytep data, png_size_t length) {
  auto& reading = *static_cast<Reading*>(Png().get_io_ptr(png));
  bool read = false;
  if (length <= MaxPngBytes && reading.Position <= MaxPngBytes - length) {
    try {
      reading.Source->ReadAt(reading.Position, std::span<std::uint8_t>(data, length));
      read = true;
    } catch (...) {
      reading.Failure = std::current_exception();
    }
  }
  if (!read) Png().error(png, "read");
  PngSamples& samples = *reading.Samples;
  if (reading.Position < PngStartSize) {
    const std::size_t start = static_cast<std::size_t>(reading.Position);
    const std::size_t kept = std::min<std::size_t>(length, PngStartSize - start);
    std::memcpy(samples.Start.data() + start, data, kept);
    samples.StartRead = start + kept;
  }
  reading.Position += length;
}

void ReadSteps(Reading& reading) {
  png_structp png = reading.Png;
  png_infop info = reading.Info;
  PngSamples& samples = *reading.Samples;
  Png().set_user_limits(png, PngMostColumns, PngMostRows);
  Png().set_chunk_malloc_max(png, MostChunkBytes);
  Png().set_chunk_cache_max(png, MostKeptChunks);
  // Every chunk but IHDR, PLTE, tRNS, IDAT and IEND is skipped unread: none
  // of them changes a sample, and libpng checks the length of one that it
  // would read (a text, a colour profile) with a warning alone, then
  // allocates all of it.
  Png().set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  Png().set_read_fn(png, &reading, ReadPiece);

  Png().read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int type = 0;
  int interlace = 0;
  Png().get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
  if (width > PngMostColumns || height > PngMostRows) Png().error(png, "size");
  samples.HeaderRead = true;
  samples.Width = width;
  samples.Height = height;
  samples.Indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (samples.Indexed) {
    png_colorp colours = nullptr;
    int entries = 0;
    if (Png().get_PLTE(png, info, &colours, &entries) != 0) {
      samples.PaletteEntries = static_cast<std::size_t>(std::clamp(entries, 0, 256));
      for (std::size_t i = 0; i < samples.PaletteEntries; ++i) {
        samples.Palette[3 * i] = colours[i].red;
        samples.Palette[3 * i + 1] = colours[i].green;
        samples.Palette[3 * i + 2] = colours[i].blue;
      }
    }
    png_bytep alpha = nullptr;
    int alphaEntries = 0;
    png_color_16p key = nullptr;
    if (Png().get_tRNS(png, info, &alpha, &alphaEntries, &key) != 0 && alpha != nullptr) {
      samples.AlphaEntries = static_cast<std::size_t>(std::clamp(alphaEntries, 0, 256));
      std::memcpy(samples.Alpha.data(), alpha, samples.AlphaEntries);
    }
    Png().set_packing(png);
  } else {
    Png().set_expand(png);
    Png().set_gray_to_rgb(png);
  }
  Png().set_interlace_handling(png);
  Png().read_update_info(png, info);
  samples.Channels = Png().get_channels(png, info);
  samples.SampleBits = Png().get_bit_depth(png, info);
  if (Png().get_rowbytes(png, info) > PngRowStride) Png().error(png, "row");

  png_bytep rows[PngMostRows];
  for (png_uint_32 r = 0; r < height; ++r) rows[r] = samples.Rows.data() + std::size_t{r} * PngRowStride;
  Png().read_image(png, rows);
  Png().read_end(png, nullptr);
}

// The setjmp and the libpng objects, and no C++ object besides.
bool ReadWithLibpng(Reading& reading) {
  reading.Png = Png().create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Refuse, Ignore);
  if (reading.Png == nullptr) return false;
  reading.Info = Png().create_info_struct(reading.Png);
  if (reading.Info == nullptr) {
    Png().destroy_read_struct(&reading.Png, nullptr, nullptr);
    return false;
  }
  if (setjmp(JumpBuffer(reading.Png))) {
    Png().destroy_read_struct(&reading.Png, &reading.Info, nullptr);
    return false;
  }
  ReadSteps(reading);
  Png().destroy_read_struct(&reading.Png, &reading.Info, nullptr);
  return true;
}

struct Writing {
  std::span<const std::uint8_t> Indexes;
  int Rows;
  std::span<const std::uint8_t, 768> Palette;
  std::span<const std::uint8_t> Alpha;
  std::uint8_t* Bytes;
  std::size_t Size = 0;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
};

void WritePiece(png_structp png, png_bytep data, png_size_t length) {
  auto& writing = *static_cast<Writing*>(Png().get_io_ptr(png));
  if (length > MostWrittenBytes - writing.Size) Png().error(png, "write");
  std::memcpy(writing.Bytes + writing.Size, data, length);
  writing.Size += length;
}

void FlushNothing(png_structp) {}

void WriteSteps(Writing& writing) {
  png_structp png = writing.Png;
  png_infop info = writing.Info;
  Png().set_write_fn(png, &writing, WritePiece, FlushNothing);
  Png().set_IHDR(png, info, PngMostColumns, static_cast<png_uint_32>(writing.Rows), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (std::size_t i = 0; i < 256; ++i)
    colours[i] = png_color{writing.Palette[3 * i], writing.Palette[3 * i + 1], writing.Palette[3 * i + 2]};
  Png().set_PLTE(png, info, colours, 256);
  Png().set_tRNS(png, info, writing.Alpha.data(), static_cast<int>(writing.Alpha.size()), nullptr);
  Png().write_info(png, info);
  for (int r = 0; r < writing.Rows; ++r)
    Png().write_row(png, writing.Indexes.data() + std::size_t{PngMostColumns} * static_cast<std::size_t>(r));
  Png().write_end(png, nullptr);
}

bool WriteWithLibpng(Writing& writing) {
  writing.Png = Png().create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Refuse, Ignore);
  if (writing.Png == nullptr) return false;
  writing.Info = Png().create_info_struct(writing.Png);
  if (writing.Info == nullptr) {
    Png().destroy_write_struct(&writing.Png, nullptr);
    return false;
  }
  if (setjmp(JumpBuffer(writing.Png))) {
    Png().destroy_write_struct(&writing.Png, &writing.Info);
    return false;
  }
  WriteSteps(writing);
  Png().destroy_write_struct(&writing.Png, &writing.Info);
  return true;
}

}  // namespace

bool ReadPngSamples(ByteSource& source, PngSamples& samples) {
  LoadPng();
  Reading reading{&source, &samples, nullptr, nullptr, 0, nullptr};
  const bool read = ReadWithLibpng(reading);
  if (reading.Failure) std::rethrow_exception(reading.Failure);
  return read;
}

std::vector<std::uint8_t> WritePalettePng(std::span<const std::uint8_t> indexes, int rows,
                                          std::span<const std::uint8_t, 768> palette,
                                          std::span<const std::uint8_t> alpha) {
  if (rows < 1 || rows > static_cast<int>(PngMostRows) || indexes.size() < std::size_t{PngMostColumns} * static_cast<std::size_t>(rows) ||
      alpha.size() > 256)
    throw std::invalid_argument("WritePalettePng: no picture of 32 x 1 to 62 pixels");
  LoadPng();
  std::vector<std::uint8_t> file(MostWrittenBytes);
  Writing writing{indexes, rows, palette, alpha, file.data(), 0, nullptr, nullptr};
  if (!WriteWithLibpng(writing)) throw std::runtime_error("libpng could not write a PNG file");
  file.resize(writing.Size);
  return file;
}
