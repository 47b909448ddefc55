#pragma once
// Small sprite sets for tests, written byte by byte.
#include <string>
#include <vector>

#include "support/TestFiles.h"

// A sprite set: the picture codes one after the other, and a TAB file listing
// where each starts.
struct SpriteSet {
  Bytes Pck;
  Bytes Tab;
};

struct SpriteSetFiles {
  std::string PckExtension = ".pck";
  std::string TabExtension = ".tab";
  // 2 or 4 bytes per TAB entry; 0 writes no TAB file.
  int TabEntryBytes = 2;
};

SpriteSet MakeSpriteSet(const std::vector<Bytes>& codes, int tabEntryBytes = 2);

// Writes basePath + the extensions and returns the bytes written.
SpriteSet WriteSpriteSet(const std::string& basePath, const std::vector<Bytes>& codes,
                         const SpriteSetFiles& files = {});

// The code of a picture of rows whole rows of one colour (0 to 253).
Bytes SolidPicture(int rows, std::uint8_t colour);

// SolidPicture(62, colour) followed by filler up to length bytes: bytes after
// the end marker, which the picture's walk never reaches.
Bytes PaddedPicture(std::size_t length, std::uint8_t colour);

// SolidPicture(62, colour) with skips over the positions after its pixels,
// length bytes in all (an even number, at least SolidPicture(62, colour)'s
// 1986): one code, which a walk of the PCK file takes for one picture, and
// which exports as SolidPicture(62, colour) does.
Bytes SkippingPicture(std::size_t length, std::uint8_t colour);
