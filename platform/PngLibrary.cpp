#include "platform/PngLibrary.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/PngFunctions.h"

namespace {

// The table of libpng's functions, which ReadPngSamples loads before libpng
// is first called: below, it is there and never throws.
const PngFunctions& Png() { return LoadPng(); }

// png_jmpbuf through the table.
jmp_buf& JumpBuffer(png_structp png) { return *Png().set_longjmp_fn(png, longjmp, sizeof(jmp_buf)); }

// What libpng keeps of one chunk in memory (an ICC profile, a text) and how
// many chunks it keeps; a larger ancillary chunk is skipped with a warning.
constexpr png_alloc_size_t MostChunkBytes = 1u << 20;
constexpr png_uint_32 MostKeptChunks = 64;
// libpng's error handler jumps back to the setjmp of ReadWithLibpng; its
// warnings (a skipped ancillary chunk, extra image data) change nothing
// that is read.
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

}  // namespace

bool ReadPngSamples(ByteSource& source, PngSamples& samples) {
  LoadPng();
  Reading reading{&source, &samples, nullptr, nullptr, 0, nullptr};
  const bool read = ReadWithLibpng(reading);
  if (reading.Failure) std::rethrow_exception(reading.Failure);
  return read;
}
