#include "platform/PngLibrary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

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

// libpng's error handler jumps back to the setjmp of FeedLibpng or
// WriteWithLibpng; its warnings (a skipped ancillary chunk, extra image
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
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  bool Interlaced = false;
  bool Ended = false;
  png_bytep Rows[PngMostRows] = {};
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
  if (width > PngMostColumns || height > PngMostRows) Png().error(png, "size");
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
  if (Png().get_rowbytes(png, info) > PngRowStride) Png().error(png, "row");
  for (png_uint_32 r = 0; r < height; ++r) reading.Rows[r] = samples.Rows.data() + std::size_t{r} * PngRowStride;
}

// A row, or for an interlaced file a pass's share of it, put in its place.
void RowReady(png_structp png, png_bytep row, png_uint_32 number, int) {
  Reading& reading = ReadingOf(png);
  if (number < reading.Samples->Height) Png().progressive_combine_row(png, reading.Rows[number], row);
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
  FileReader(ByteSource& source, PngSamples& samples) : Source(source), Samples(samples) {}
  // The next size bytes, at most MaxPngBytes in all; false past that.
  bool Read(std::span<std::uint8_t> into) {
    if (into.size() > MaxPngBytes || Position > MaxPngBytes - into.size()) return false;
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
  // Passes over size bytes unread; false past MaxPngBytes.
  bool Skip(std::uint64_t size) {
    if (size > MaxPngBytes || Position > MaxPngBytes - size) return false;
    Position += size;
    return true;
  }

 private:
  ByteSource& Source;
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
// false when libpng refuses it, or the file runs past MaxPngBytes.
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
  Reading reading;
  reading.Samples = &samples;
  const ReadStructs structs(reading);
  reading.Png = Png().create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Refuse, Ignore);
  if (reading.Png == nullptr) return false;
  reading.Info = Png().create_info_struct(reading.Png);
  if (reading.Info == nullptr) return false;
  Png().set_user_limits(reading.Png, PngMostColumns, PngMostRows);
  Png().set_chunk_malloc_max(reading.Png, MostChunkBytes);
  Png().set_chunk_cache_max(reading.Png, MostKeptChunks);
  // Every chunk but IHDR, PLTE, tRNS, IDAT and IEND is skipped: none of them
  // changes a sample.
  Png().set_keep_unknown_chunks(reading.Png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  Png().set_progressive_read_fn(reading.Png, &reading, HeaderReady, RowReady, EndReached);
  FileReader file(source, samples);
  return ReadChunks(reading, file);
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
