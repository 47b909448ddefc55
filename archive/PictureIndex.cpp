#include "archive/PictureIndex.h"

#include <span>

#include "platform/Files.h"
#include "platform/LittleEndian.h"
#include "platform/Text.h"

namespace {

std::string TabName(const std::string& baseName) { return JoinText(baseName, ".tab"); }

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

std::uint64_t SavedIndexSize(const PictureIndex& index) {
  return std::uint64_t{index.Count} * (index.WideEntries ? 4 : 2);
}

}  // namespace

PictureIndex LoadIndex(const std::string& baseName, std::uint64_t pckSize) {
  PictureIndex index;
  index.Offsets = {0, 0};
  const auto endOffset = static_cast<std::uint32_t>(pckSize);
  const std::string tabName = TabName(baseName);
  if (!FileExists(tabName)) {
    index.IndexMissing = true;
    index.Count = 1;
    index.Offsets.push_back(endOffset);
    return index;
  }

  FileHandle tab = OpenForReading(tabName);
  std::vector<std::uint8_t> bytes(FileSize(tab));
  ReadBytes(tab, bytes);
  CloseFile(tab);

  // Word 0 is the first entry, always 0, and is never looked at; a zero word
  // after it marks 4-byte entries, whose high words are 0 in small files.
  const std::size_t words = bytes.size() / 2;
  for (std::size_t w = 1; w < words && !index.WideEntries; ++w)
    if (ReadWord(bytes, 2 * w) == 0) index.WideEntries = true;
  index.LongEntries = index.WideEntries && pckSize > ShortOffsetLimit;

  if (index.LongEntries) {
    for (std::size_t e = 1; e < bytes.size() / 4; ++e)
      if (const std::uint32_t offset = ReadDword(bytes, 4 * e); offset != 0) index.Offsets.push_back(offset);
  } else {
    for (std::size_t w = 1; w < words; ++w)
      if (const std::uint16_t offset = ReadWord(bytes, 2 * w); offset != 0) index.Offsets.push_back(offset);
  }
  index.Count = static_cast<std::uint32_t>(index.Offsets.size() - 1);
  index.Offsets.push_back(endOffset);
  return index;
}

void ReserveIndexSpace(const std::string& baseName, const PictureIndex& index) {
  if (index.IndexMissing) return;
  FileHandle tab = OpenForUpdate(TabName(baseName));
  if (FileSize(tab) < SavedIndexSize(index)) ReserveSize(tab, SavedIndexSize(index));
  CloseFile(tab);
}

void SaveIndex(const std::string& baseName, const PictureIndex& index) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t k = 1; k <= index.Count; ++k) AddEntry(bytes, index.Offsets.at(k), index.WideEntries);

  // An existing TAB file is rewritten where it stands, never emptied first, so
  // that a failure cannot leave it shorter than the pictures it lists.
  const std::string tabName = TabName(baseName);
  FileHandle tab = index.IndexMissing ? CreateFile(tabName) : OpenForUpdate(tabName);
  WriteBytes(tab, bytes);
  TruncateAt(tab, bytes.size());
  CloseFile(tab);
}

void AppendIndexEntry(const std::string& baseName, const PictureIndex& index, std::uint32_t offset) {
  const std::string tabName = TabName(baseName);
  std::vector<std::uint8_t> bytes;
  if (index.IndexMissing) {
    FileHandle tab = CreateFile(tabName);
    AddEntry(bytes, 0, false);
    AddEntry(bytes, offset, false);
    WriteBytes(tab, bytes);
    CloseFile(tab);
    return;
  }

  // The entry goes right after the last whole unit that was read, over any
  // stray bytes, so that the next read sees it as the new last picture.
  FileHandle tab = OpenForUpdate(tabName);
  const std::uint64_t size = FileSize(tab);
  const std::uint64_t unit = index.LongEntries ? 4 : 2;
  std::uint64_t at = size / unit * unit;
  if (size < 2) {
    at = 0;
    AddEntry(bytes, 0, false);
  }
  AddEntry(bytes, offset, index.WideEntries);
  WriteBytesAt(tab, at, bytes);
  CloseFile(tab);
}
