#include "platform/PngLibrary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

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
// libpng's error handler jumps back to the setjmp of FeedLibpng; its warnings (a skipped ancillary chunk, extra image
// data) change nothing that is read.
void Refuse(png_structp png, png_const_charp) { Png().longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

// libpng reads the file as it is handed over, piece by piece (its
// progressive reader): it turns out the rows as their data comes in, and
// once the last row is out, it inflates no more of the image data, however
// much more there is (a few megabytes may inflate to gigabytes). The rest of
// the file is still handed over, to its end chunk, and its chunks' checksums
// checked.
struct Reading {
  PngSamples* Samples = nullptr;
  const PngLimits* Limits = nullptr;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  bool Interlaced = false;
  bool Ended = false;
};

Reading& ReadingOf(png_structp png) { return *static_cast<Reading*>(Png().get_progressive_ptr(png)); }

// The chunks before the image data are read: the picture's size, palette
// and transparency, and how its samples are to come.
void HeaderReady(png_structp png, png_infop info) {
  Reading& reading = ReadingOf(png);
  PngSamples& samples = *reading.Samples;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int type = 0;
  int interlace = 0;
  Png().get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
  const PngLimits& limits = *reading.Limits;
  if (width > limits.MostColumns || height > limits.MostRows || std::uint64_t{width} * height > limits.MostPixels)
    Png().error(png, "size");
  samples.HeaderRead = true;
  samples.Width = width;
  samples.Height = height;
  samples.Indexed = type == PNG_COLOR_TYPE_PALETTE;
  reading.Interlaced = interlace != PNG_INTERLACE_NONE;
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
  samples.RowStride = Png().get_rowbytes(png, info);
  // No exception may cross libpng: a failed allocation is its error.
  bool allocated = true;
  try {
    samples.Rows.assign(samples.RowStride * height, 0);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) Png().error(png, "memory");
}

// A row, or for an interlaced file a pass's share of it, put in its place.
void RowReady(png_structp png, png_bytep row, png_uint_32 number, int) {
  Reading& reading = ReadingOf(png);
  PngSamples& samples = *reading.Samples;
  if (number < samples.Height) Png().progressive_combine_row(png, samples.Rows.data() + number * samples.RowStride, row);
}

void EndReached(png_structp png, png_infop) { ReadingOf(png).Ended = true; }

// Hands libpng the next bytes of the file; the setjmp and the libpng
// objects, and no C++ object besides. False when libpng refuses the file.
bool FeedLibpng(Reading& reading, png_bytep bytes, std::size_t size) {
  if (setjmp(JumpBuffer(reading.Png))) return false;
  Png().process_data(reading.Png, reading.Info, bytes, size);
  return true;
}

bool FeedLibpng(Reading& reading, std::span<std::uint8_t> bytes) { return FeedLibpng(reading, bytes.data(), bytes.size()); }

// Every row is out: past the last row of a plain file, past the last pass of
// an interlaced one.
bool RowsRead(const Reading& reading) {
  if (!reading.Samples->HeaderRead) return false;
  if (reading.Interlaced) return Png().get_current_pass_number(reading.Png) >= 7;
  return Png().get_current_row_number(reading.Png) >= reading.Samples->Height;
}

// The libpng objects of a reading, let go however it ends.
struct ReadStructs {
  explicit ReadStructs(Reading& reading) : Of(reading) {}
  ~ReadStructs() {
    if (Of.Png != nullptr) Png().destroy_read_struct(&Of.Png, Of.Info != nullptr ? &Of.Info : nullptr, nullptr);
  }
  ReadStructs(const ReadStructs&) = delete;
  ReadStructs& operator=(const ReadStructs&) = delete;
  Reading& Of;
};

// The file's bytes from position on, read as they are needed; its first
// bytes kept for what a refusal of the header is judged by.
class FileReader {
 public:
  FileReader(ByteSource& source, std::uint64_t mostBytes, PngSamples& samples)
      : Source(source), MostBytes(mostBytes), Samples(samples) {}
  // The next size bytes, at most MostBytes in all; false past that.
  bool Read(std::span<std::uint8_t> into) {
    if (into.size() > MostBytes || Position > MostBytes - into.size()) return false;
    Source.ReadAt(Position, into);
    if (Position < PngStartSize) {
      const std::size_t start = static_cast<std::size_t>(Position);
      const std::size_t kept = std::min<std::size_t>(into.size(), PngStartSize - start);
      std::memcpy(Samples.Start.data() + start, into.data(), kept);
      Samples.StartRead = start + kept;
    }
    Position += into.size();
    return true;
  }
  // Passes over size bytes unread; false past MostBytes.
  bool Skip(std::uint64_t size) {
    if (size > MostBytes || Position > MostBytes - size) return false;
    Position += size;
    return true;
  }

 private:
  ByteSource& Source;
  std::uint64_t MostBytes;
  PngSamples& Samples;
  std::uint64_t Position = 0;
};

// An ancillary chunk (lower-case first letter) other than tRNS changes no
// sample: after the first chunk it is passed over unread. (libpng would read
// a text or a colour profile whole into memory, and only warn about its
// length.)
bool Unread(const std::array<std::uint8_t, 8>& header, bool first) {
  const bool ancillary = (header[4] & 0x20) != 0;
  return !first && ancillary && std::memcmp(header.data() + 4, "tRNS", 4) != 0;
}

// Hands the file over chunk by chunk until libpng has read its end chunk;
// false when libpng refuses it, or the file runs past its most bytes.
bool ReadChunks(Reading& reading, FileReader& file) {
  std::array<std::uint8_t, 8> signature;
  if (!file.Read(signature) || !FeedLibpng(reading, signature)) return false;
  std::vector<std::uint8_t> piece;
  for (bool first = true; !reading.Ended; first = false) {
    std::array<std::uint8_t, 8> header;
    if (!file.Read(header)) return false;
    const std::uint64_t rest = std::uint64_t{header[0]} << 24 | std::uint64_t{header[1]} << 16 |
                               std::uint64_t{header[2]} << 8 | header[3];
    // The chunk's data and its checksum.
    const std::uint64_t length = rest + 4;
    if (Unread(header, first)) {
      if (!file.Skip(length)) return false;
      continue;
    }
    if (!FeedLibpng(reading, header)) return false;
    for (std::uint64_t done = 0; done < length && !reading.Ended;) {
      piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length - done, 65536)));
      if (!file.Read(piece) || !FeedLibpng(reading, piece)) return false;
      done += piece.size();
    }
  }
  return RowsRead(reading);
}

}  // namespace

bool ReadPngSamples(ByteSource& source, const PngLimits& limits, PngSamples& samples) {
  LoadPng();
  Reading reading;
  reading.Samples = &samples;
  reading.Limits = &limits;
  const ReadStructs structs(reading);
  reading.Png = Png().create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Refuse, Ignore);
  if (reading.Png == nullptr) return false;
  reading.Info = Png().create_info_struct(reading.Png);
  if (reading.Info == nullptr) return false;
  Png().set_user_limits(reading.Png, limits.MostColumns, limits.MostRows);
  Png().set_chunk_malloc_max(reading.Png, MostChunkBytes);
  Png().set_chunk_cache_max(reading.Png, MostKeptChunks);
  // Every chunk but IHDR, PLTE, tRNS, IDAT and IEND is skipped: none of them
  // changes a sample.
  Png().set_keep_unknown_chunks(reading.Png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  Png().set_progressive_read_fn(reading.Png, &reading, HeaderReady, RowReady, EndReached);
  FileReader file(source, limits.MostBytes, samples);
  return ReadChunks(reading, file);
}
