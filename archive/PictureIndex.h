#pragma once
// The picture index: where each picture of the PCK file starts and ends.
//
// TAB file layout (little-endian, no header, no count, no trailer): one entry
// per picture, in picture order, holding the picture's start offset in the
// PCK file, either as 2 bytes or as 4 bytes (low word first). The first entry
// is 0. The end of the last picture is not stored: it is the size of the PCK
// file. The width is not stored either: a zero word anywhere after the first
// word means 4-byte entries (whose high words are 0 in small files).
#include <cstdint>
#include <span>
#include <vector>

#include "archive/SpriteFiles.h"
#include "base/ByteSource.h"

struct PictureIndex {
  // Number of pictures; at least 1 once loaded.
  std::uint32_t Count = 0;
  // Offsets[k], 1 <= k <= Count, is where picture k starts; Offsets[Count + 1]
  // is the end of the last picture, the size of the PCK file, which may pass
  // 32 bits. Offsets[0] is unused, so that picture numbers index it directly.
  std::vector<std::uint64_t> Offsets;
  // No TAB file could be opened: the index is the whole PCK file as picture 1.
  bool IndexMissing = false;
  // The TAB file has 4-byte entries and is written back with them.
  bool WideEntries = false;
  // The 4-byte entries were read as 32-bit offsets (a PCK file over 65,535
  // bytes); otherwise the TAB file was read as 16-bit words.
  bool LongEntries = false;
};

inline constexpr std::uint64_t ShortOffsetLimit = 65535;

// The index of a PCK file of pckSize bytes read from the tabSize bytes of its
// TAB file, in pieces.
PictureIndex ParseIndex(ByteSource& tab, std::uint64_t tabSize, std::uint64_t pckSize);
PictureIndex ParseIndex(std::span<const std::uint8_t> tab, std::uint64_t pckSize);

// The index of a PCK file without a TAB file: the whole file is picture 1.
PictureIndex MissingIndex(std::uint64_t pckSize);

// The TAB file that lists Offsets[1] to Offsets[Count], in the width that was read.
std::vector<std::uint8_t> IndexBytes(const PictureIndex& index);

// Where an entry for a new last picture at offset goes in a TAB file of
// tabSize bytes, and the bytes written there.
struct IndexAppend {
  std::uint64_t Position = 0;
  std::vector<std::uint8_t> Bytes;
};
IndexAppend AppendedEntry(const PictureIndex& index, std::uint64_t tabSize, std::uint32_t offset);

// Builds the index from the TAB file, or from the PCK size alone when that
// file cannot be read.
PictureIndex LoadIndex(const SpriteFiles& files, std::uint64_t pckSize);

// Rewrites the TAB file in place with IndexBytes (created when there was none).
void SaveIndex(const SpriteFiles& files, const PictureIndex& index);

// Gives the TAB file room for what SaveIndex will write, growing it with zero
// bytes, which a read drops; done before the PCK file changes, so that the
// rewrite of the TAB file that comes last cannot run out of room half-way. A
// TAB file read as 4-byte entries that held 2-byte ones grows to twice its size.
void ReserveIndexSpace(const SpriteFiles& files, const PictureIndex& index);

// Adds the entry offset after the last whole entry of the TAB file (creating
// it with the entries 0 and offset when there was none). The index in memory
// stays as it is.
void AppendIndexEntry(const SpriteFiles& files, const PictureIndex& index, std::uint32_t offset);
