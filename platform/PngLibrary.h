#pragma once
// libpng, the one place that calls it: any PNG read to its raw samples (the
// export writes its PNG files itself, bitmap/PngFile.h). Nothing here knows
// the game's rules (bitmap/PngFile.h has them); every buffer is of fixed
// size, and libpng's failures come back as values, never as a jump across
// C++ code. Throws NoPngLibrary when libpng cannot be loaded
// (platform/PngFunctions.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/ByteSource.h"

// The signature and the IHDR chunk's length, type and 13 bytes of data.
inline constexpr std::size_t PngStartSize = 8 + 8 + 13;

// The largest image read: libpng refuses a wider or taller one in its
// header, and the reader one of more pixels, before anything is allocated
// for its rows. A file of more bytes is refused as it is read.
struct PngLimits {
  std::uint32_t MostColumns = 0;
  std::uint32_t MostRows = 0;
  std::uint64_t MostPixels = 0;
  std::uint64_t MostBytes = 0;
};

struct PngSamples {
  // The file's first bytes as libpng asked for them, StartRead of them: what
  // a refusal in the header is judged by.
  std::array<std::uint8_t, PngStartSize> Start{};
  std::size_t StartRead = 0;
  // libpng read the chunks before the image data: the fields below the
  // size hold.
  bool HeaderRead = false;
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  // A palette picture's samples are its indexes, one byte each, whatever its
  // bit depth; any other has Channels of 3 (red, green, blue) or 4 (and
  // alpha), each of SampleBits 8 or 16 (big-endian), grey made into equal
  // red, green and blue and a tRNS chunk into alpha, both by libpng.
  bool Indexed = false;
  int Channels = 0;
  int SampleBits = 0;
  // The PLTE chunk (red, green, blue) and the tRNS chunk's alpha values of a
  // palette picture.
  std::array<std::uint8_t, 768> Palette{};
  std::size_t PaletteEntries = 0;
  std::array<std::uint8_t, 256> Alpha{};
  std::size_t AlphaEntries = 0;
  // Row r, top row first, at r * RowStride; interlaced files are put
  // together by libpng.
  std::size_t RowStride = 0;
  std::vector<std::uint8_t> Rows;
};

// Reads a PNG from source (from position 0, each piece as libpng asks for
// it, at most limits.MostBytes in all) into samples. No gamma, colour
// profile or other colour chunk changes a sample. Returns false when libpng
// refuses the file (not a PNG, damaged, beyond the limits, or no memory for
// its rows); samples then holds what was read up to there. A failure of
// source itself (a short read among them) is thrown on, as it came, once
// libpng has let go.
bool ReadPngSamples(ByteSource& source, const PngLimits& limits, PngSamples& samples);
