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
#include "platform/Files.h"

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
// TAB file, in pieces, each byte once but where a damaged TAB file's late
// zero word shows 4-byte entries. With kept, the bytes are kept there as
// they are read, as long as they take no more memory than the index they
// give and a piece (so a TAB file of zero bytes, which lists no picture, is
// not kept): kept then holds all of them, or none.
PictureIndex ParseIndex(ByteSource& tab, std::uint64_t tabSize, std::uint64_t pckSize,
                        std::vector<std::uint8_t>* kept = nullptr);
PictureIndex ParseIndex(std::span<const std::uint8_t> tab, std::uint64_t pckSize);

// The index of a PCK file without a TAB file: the whole file is picture 1.
PictureIndex MissingIndex(std::uint64_t pckSize);

// The TAB file that lists Offsets[1] to Offsets[Count], in the width that was read.
std::vector<std::uint8_t> IndexBytes(const PictureIndex& index);

// A change of the TAB file as a write-back makes it: Bytes written from
// Position on, after which the file ends.
struct IndexUpdate {
  std::uint64_t Position = 0;
  std::vector<std::uint8_t> Bytes;
  std::uint64_t Length() const { return Position + Bytes.size(); }
};

// The whole TAB file anew, as a replacement writes it.
IndexUpdate SavedIndex(const PictureIndex& index);

// The TAB file of tabSize bytes after a new last picture at offset:
// - with 2-byte entries, the entry goes right after the last whole word that
//   was read, over any stray byte, so that the next read sees it; a file too
//   short to hold the first entry (0 or 1 bytes, or none) gets the entry 0
//   first;
// - with 4-byte entries, however they were read, the whole file is written
//   anew as 32-bit entries with the new one last: they stay on the 4-byte
//   grid when the PCK file grows past 65,535 bytes and its entries are read
//   as 32-bit offsets;
// - offset 0 (an empty PCK file, whose picture 1 is empty) gives the single
//   entry 0: the new picture is picture 1, since an index cannot list an
//   empty first picture before another.
IndexUpdate AppendedEntry(const PictureIndex& index, std::uint64_t tabSize, std::uint32_t offset);

// Builds the index from the TAB file, or from the PCK size alone when that
// file cannot be read.
PictureIndex LoadIndex(const SpriteFiles& files, std::uint64_t pckSize);

// Writes update into the TAB file where it stands (into a new one when the
// index was built without one), never emptying it first, and flushes it.
void SaveIndex(const SpriteFiles& files, const PictureIndex& index, const IndexUpdate& update);
// The same into the TAB file open as tab.
void SaveIndex(FileHandle& tab, const IndexUpdate& update);
