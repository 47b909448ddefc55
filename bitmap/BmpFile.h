#pragma once
// The BMP files the program writes and reads.
//
// Layout (little-endian) of a file the export writes:
//   0   2  bfType "BM"            14  4  biSize 40           30  4  biCompression 0
//   2   4  bfSize 1078 + 32*rows  18  4  biWidth 32          34  4  biSizeImage 0
//   6   2  bfReserved1 0          22  4  biHeight rows       38  4  biXPelsPerMeter 0
//   8   2  bfReserved2 0          26  2  biPlanes 1          42  4  biYPelsPerMeter 0
//   10  4  bfOffBits 1078         28  2  biBitCount 8        46  4  biClrUsed 0
//                                                            50  4  biClrImportant 0
//   54    1024 palette: 256 entries of blue, green, red, 0 (a game palette's
//         6-bit values v as 4 * v, as base/Palette.h makes them)
//   1078  32 bytes per row, bottom row first
//
// A sheet is the same with its own width and height: each row padded to a
// multiple of 4 bytes (a width that is a multiple of 32 needs nothing).
//
// What the reader accepts: "BM", no compression, one plane of 8 bits, a size
// its rule takes (a negative height is a file stored top row first). The
// palette stands at 14 + biSize and has biClrUsed entries when that is 1 to
// 256, else 256; the pixels stand at bfOffBits, or right after the palette
// when bfOffBits points into it or before it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/ByteSource.h"
#include "base/Canvas.h"
#include "base/Image.h"
#include "base/Palette.h"
#include "bitmap/ImageRule.h"
#include "bitmap/PaletteCheck.h"

inline constexpr std::size_t BmpHeaderSize = 54;
inline constexpr std::size_t BmpPaletteSize = 1024;
inline constexpr std::size_t BmpPixelsOffset = BmpHeaderSize + BmpPaletteSize;

inline constexpr std::size_t BfSizeAt = 2;
inline constexpr std::size_t BfOffBitsAt = 10;
inline constexpr std::size_t BiSizeAt = 14;
inline constexpr std::size_t BiWidthAt = 18;
inline constexpr std::size_t BiHeightAt = 22;
inline constexpr std::size_t BiPlanesAt = 26;
inline constexpr std::size_t BiBitCountAt = 28;
inline constexpr std::size_t BiCompressionAt = 30;
inline constexpr std::size_t BiClrUsedAt = 46;

using BmpHeader = std::array<std::uint8_t, BmpHeaderSize>;
using BmpPalette = std::array<std::uint8_t, BmpPaletteSize>;

// The header of a picture of width by rows pixels.
BmpHeader MakeBmpHeader(std::uint32_t width, std::uint32_t rows);

// The palette in the file's layout of blue, green, red and 0.
BmpPalette MakeBmpPalette(const Palette& palette);

// Returns when the reader accepts the header but for its height; otherwise
// throws NumberedError 6 (no "BM"; fileName goes into the message), 7
// (compressed, or not one plane of 8 bits) or the rule's refusal of the
// width, tested in the order 6, 7, width, 7.
void CheckBmpHeader(const BmpHeader& header, const std::string& fileName, const ImageRule& rule);

// Reverses the order of the image's rows in place.
void FlipRows(Image& image);

// The bytes of the BMP files of an export, kept for one picture after
// another: the header's fixed fields and the palette go in once, and each
// picture then puts in only its sizes and its rows.
struct BmpFileBytes {
  std::array<std::uint8_t, BmpPixelsOffset + PictureWidth * MaxRows> Bytes{};
};

// The file bytes with the colours (a palette made once by MakeBmpPalette)
// in place.
BmpFileBytes MakeBmpFileBytes(const BmpPalette& colours);

// The whole file for a canvas (top row first, 1 to MaxRows rows): header,
// palette, and the rows bottom row first. The first form returns the front
// of file's bytes, which hold the file until the next picture.
std::span<const std::uint8_t> EncodeBmp(const Canvas& canvas, BmpFileBytes& file);
std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas, const BmpPalette& colours);
// The whole file for an image of any size.
std::vector<std::uint8_t> EncodeBmp(const Image& image, const BmpPalette& colours);

// The image of a BMP file as indexes of check's chosen palette, top row
// first, its colours matched against it (see MakeIndexMap) and counted by
// check; a pixel that maps to 255 becomes transparent. Reads the header, the
// palette and the pixels from source in that order; errors 6, 7, the rule's
// width and 7 (CheckBmpHeader), then the rule's height and pixels; a file
// that ends early is a short read. fileName goes into the message of error
// 6. Nothing is allocated for the pixels before the rule has taken the size.
Image DecodeBmp(ByteSource& source, const std::string& fileName, PaletteCheck& check, const ImageRule& rule);
