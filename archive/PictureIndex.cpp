#include "archive/PictureIndex.h"

#include "base/LittleEndian.h"
#include "platform/Files.h"

namespace {

// One TAB entry in the width of the index: 2 bytes, or 4 bytes carrying the
// full 32-bit offset.
void AddEntry(std::vector<std::uint8_t>& bytes, std::uint32_t offset, bool wide) {
  const std::size_t at = bytes.size();
  bytes.resize(at + (wide ? 4 : 2));
  if (wide)
    PutDword(bytes, at, offset);
  else
    PutWord(bytes, at, static_cast<std::uint16_t>(offset));
}

}  // namespace

PictureIndex MissingIndex(std::uint64_t pckSize) {
  PictureIndex index;
  index.IndexMissing = true;
  index.Count = 1;
  index.Offsets = {0, 0, static_cast<std::uint32_t>(pckSize)};
  return index;
}

PictureIndex ParseIndex(std::span<const std::uint8_t> tab, std::uint64_t pckSize) {
  PictureIndex index;
  index.Offsets = {0, 0};

  // Word 0 is the first entry, always 0, and is never looked at; a zero word
  // after it marks 4-byte entries, whose high words are 0 in small files.
  const std::size_t words = tab.size() / 2;
  for (std::size_t w = 1; w < words && !index.WideEntries; ++w)
    if (ReadWord(tab, 2 * w) == 0) index.WideEntries = true;
  index.LongEntries = index.WideEntries && pckSize > ShortOffsetLimit;

  if (index.LongEntries) {
    for (std::size_t e = 1; e < tab.size() / 4; ++e)
      if (const std::uint32_t offset = ReadDword(tab, 4 * e); offset != 0) index.Offsets.push_back(offset);
  } else {
    for (std::size_t w = 1; w < words; ++w)
      if (const std::uint16_t offset = ReadWord(tab, 2 * w); offset != 0) index.Offsets.push_back(offset);
  }
  index.Count = static_cast<std::uint32_t>(index.Offsets.size() - 1);
  index.Offsets.push_back(static_cast<std::uint32_t>(pckSize));
  return index;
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
  return ParseIndex(ReadWholeFile(files.Tab), pckSize);
}

void SaveIndex(const SpriteFiles& files, const PictureIndex& index, const IndexUpdate& update) {
  // An existing TAB file is rewritten where it stands, never emptied first, so
  // that a failure cannot leave it shorter than the pictures it lists.
  FileHandle tab = index.IndexMissing ? CreateFile(files.Tab) : OpenForUpdate(files.Tab);
  WriteBytesAt(tab, update.Position, update.Bytes);
  TruncateAt(tab, update.Length());
  FlushFile(tab);
  CloseFile(tab);
}
