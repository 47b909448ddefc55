#include "archive/PictureIndex.h"

#include <algorithm>

#include "base/LittleEndian.h"
#include "platform/Files.h"

namespace {

// One TAB entry in the width of the index: 2 bytes, or 4 bytes carrying the
// full 32-bit offset.
void AddEntry(std::vector<std::uint8_t>& bytes, std::uint64_t offset, bool wide) {
  const std::size_t at = bytes.size();
  bytes.resize(at + (wide ? 4 : 2));
  if (wide)
    PutDword(bytes, at, static_cast<std::uint32_t>(offset));
  else
    PutWord(bytes, at, static_cast<std::uint16_t>(offset));
}

// The TAB file is read in pieces of a whole number of entries of either
// width, so that reading it takes no more memory than the index it gives.
constexpr std::size_t TabPieceSize = 65536;

// The most bytes of the TAB file kept beside an index of entries offsets:
// no more than the index takes itself, and a piece.
std::uint64_t KeptBound(std::size_t entries) { return std::uint64_t{entries} * sizeof(std::uint64_t) + TabPieceSize; }

}  // namespace

PictureIndex MissingIndex(std::uint64_t pckSize) {
  PictureIndex index;
  index.IndexMissing = true;
  index.Count = 1;
  index.Offsets = {0, 0, pckSize};
  return index;
}

PictureIndex ParseIndex(ByteSource& tab, std::uint64_t tabSize, std::uint64_t pckSize, std::vector<std::uint8_t>* kept) {
  PictureIndex index;
  index.Offsets = {0, 0};
  if (kept != nullptr) kept->clear();
  std::vector<std::uint8_t> buffer(std::min<std::uint64_t>(TabPieceSize, tabSize));
  // Where the piece in the buffer starts (tabSize: none yet).
  std::uint64_t held = tabSize;
  // The file is read once, as 2-byte words. Word 0 is the first entry,
  // always 0, and is never looked at; a zero word after it marks 4-byte
  // entries, whose high words are 0 in small files. For a PCK file over
  // 65,535 bytes they are 32-bit offsets: the reading starts again from
  // position 0 with 4-byte entries (from the piece in hand, when that is the
  // first, as it is for every 4-byte TAB file but a damaged one).
  std::size_t unit = 2;
  for (std::uint64_t at = 0; at < tabSize;) {
    const std::span<std::uint8_t> piece(buffer.data(), std::min<std::uint64_t>(buffer.size(), tabSize - at));
    if (held != at) {
      tab.ReadAt(at, piece);
      held = at;
      if (kept != nullptr && kept->size() == at) {
        if (kept->size() + piece.size() <= KeptBound(index.Offsets.size())) {
          kept->insert(kept->end(), piece.begin(), piece.end());
        } else {
          *kept = {};
          kept = nullptr;
        }
      }
    }
    bool again = false;
    for (std::size_t i = 0; i + unit <= piece.size() && !again; i += unit) {
      if (at + i == 0) continue;
      const std::uint32_t offset = unit == 4 ? ReadDword(piece, i) : ReadWord(piece, i);
      if (offset != 0) {
        index.Offsets.push_back(offset);
      } else if (unit == 2 && !index.WideEntries) {
        index.WideEntries = true;
        if (pckSize > ShortOffsetLimit) {
          index.LongEntries = true;
          index.Offsets.resize(2);
          unit = 4;
          again = true;
        }
      }
    }
    at = again ? 0 : at + piece.size();
  }
  index.Count = static_cast<std::uint32_t>(index.Offsets.size() - 1);
  index.Offsets.push_back(pckSize);
  return index;
}

PictureIndex ParseIndex(std::span<const std::uint8_t> tab, std::uint64_t pckSize) {
  MemorySource source(tab, "");
  return ParseIndex(source, tab.size(), pckSize);
}

std::vector<std::uint8_t> IndexBytes(const PictureIndex& index) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t k = 1; k <= index.Count; ++k) AddEntry(bytes, index.Offsets.at(k), index.WideEntries);
  return bytes;
}

IndexUpdate SavedIndex(const PictureIndex& index) { return {0, IndexBytes(index)}; }

IndexUpdate AppendedEntry(const PictureIndex& index, std::uint64_t tabSize, std::uint32_t offset) {
  if (offset == 0 || index.WideEntries) {
    PictureIndex after = index;
    after.Count = offset == 0 ? 1 : index.Count + 1;
    after.Offsets.resize(after.Count + 1);
    after.Offsets[after.Count] = offset;
    return SavedIndex(after);
  }
  IndexUpdate append;
  if (index.IndexMissing || tabSize < 2)
    AddEntry(append.Bytes, 0, false);
  else
    append.Position = tabSize / 2 * 2;
  AddEntry(append.Bytes, offset, false);
  return append;
}

PictureIndex LoadIndex(const SpriteFiles& files, std::uint64_t pckSize) {
  if (!FileExists(files.Tab)) return MissingIndex(pckSize);
  FileHandle tab = OpenForReading(files.Tab);
  FileSource source(tab);
  const PictureIndex index = ParseIndex(source, FileSize(tab), pckSize);
  CloseFile(tab);
  return index;
}

void SaveIndex(const SpriteFiles& files, const PictureIndex& index, const IndexUpdate& update) {
  // An existing TAB file is rewritten where it stands, never emptied first, so
  // that a failure cannot leave it shorter than the pictures it lists.
  FileHandle tab = index.IndexMissing ? CreateFile(files.Tab) : OpenForUpdate(files.Tab);
  SaveIndex(tab, update);
  CloseFile(tab);
}

void SaveIndex(FileHandle& tab, const IndexUpdate& update) {
  WriteBytesAt(tab, update.Position, update.Bytes);
  TruncateAt(tab, update.Length());
  FlushFile(tab);
}
