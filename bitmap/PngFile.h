#pragma once
// The PNG files the program writes and reads (with --png), through libpng.
//
// Chunks of a file the export writes, in this order:
//   signature  89 50 4E 47 0D 0A 1A 0A
//   IHDR  13 bytes: width 32, height rows (1 to 62), bit depth 8, colour
//         type 3 (palette), compression 0, filter 0, no interlace
//   PLTE  768 bytes: 256 entries of red, green, blue, the colours of the
//         BMP file
//   tRNS  255 bytes: 255 (opaque) for entries 0 to 253, 0 for entry 254;
//         entry 255, beyond the chunk, is opaque
//   IDAT  the rows top row first, each a filter byte 0 and 32 indexes, as
//         one zlib stream of fixed Huffman codes, made by the program
//         itself (bitmap/Deflate.h)
//   IEND
// Nothing else: the same picture always gives the same bytes. A sheet is
// the same with its own width and height.
//
// What the reader accepts: any PNG that libpng reads (every colour type and
// bit depth, interlaced or not; what it reads with a warning alone, such as
// an unknown ancillary chunk, is read) of a size its rule takes. A palette
// PNG whose PLTE holds the chosen palette's colour at every index its pixels
// use keeps its indexes. Any other has each pixel's colour matched as a BMP
// file's are (MakeIndexMap for a palette, the highest index of the colour in
// the chosen palette otherwise). Either way a pixel of alpha 0 (an index
// that the tRNS chunk makes fully transparent) is transparent (254). A
// colour is the samples as stored, 16-bit ones as value * 255 / 65535
// rounded; no gamma, ICC or other colour chunk changes it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/ByteSource.h"
#include "base/Canvas.h"
#include "base/Image.h"
#include "base/Palette.h"
#include "bitmap/Deflate.h"
#include "bitmap/ImageRule.h"
#include "bitmap/PaletteCheck.h"

// The bytes of the PNG files of an export, kept for one picture after
// another: the signature and the PLTE and tRNS chunks, with their checksums,
// go in once; each picture then puts in its IHDR chunk, its IDAT chunk,
// compressed by the one stream of the run, and IEND.
struct PngFileBytes {
  std::vector<std::uint8_t> Bytes;
  // The image data before compression: each row a filter byte 0 and 32
  // indexes.
  std::array<std::uint8_t, MaxRows * (1 + PictureWidth)> Rows{};
  Deflater Compressor;
};

// The file bytes with the colours of palette in place.
PngFileBytes MakePngFileBytes(const Palette& palette);

// The whole file for a canvas (top row first, 1 to MaxRows rows). The first
// form returns the front of file's bytes, which hold the file until the next
// picture.
std::span<const std::uint8_t> EncodePng(const Canvas& canvas, PngFileBytes& file);
std::vector<std::uint8_t> EncodePng(const Canvas& canvas, const Palette& palette);
// The whole file for an image of any size.
std::vector<std::uint8_t> EncodePng(const Image& image, const Palette& palette);

// The image of a PNG file as indexes of check's chosen palette, top row
// first, its colours matched against it and counted by check; a pixel that
// comes out as 255 becomes 254. Errors: 6, naming fileName, for a file that
// is no PNG (RefusedFile::Png) or a damaged one, a short one or one of more
// bytes than the rule's MostPngBytes among them (RefusedFile::DamagedPng);
// the rule's refusal of the width, then of the height and pixels. Any other
// failure of source is thrown on as it came.
Image DecodePng(ByteSource& source, const std::string& fileName, PaletteCheck& check, const ImageRule& rule);
