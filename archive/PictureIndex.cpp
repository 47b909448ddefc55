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

// The bytes of a TAB file, handed over in pieces: a TAB file of one piece
// (every real one) is read once however often its bytes are gone through.
class TabPieces {
 public:
  TabPieces(ByteSource& tab, std::uint64_t tabSize)
      : Tab(tab), Size(tabSize), Buffer(std::min<std::uint64_t>(TabPieceSize, tabSize)) {}

  // Hands onPiece(piece, position) the bytes in turn, until it returns false
  // or the bytes end.
  template <typename OnPiece>
  void Each(OnPiece&& onPiece) {
    for (std::uint64_t at = 0; at < Size; at += Buffer.size()) {
      const std::span<std::uint8_t> piece(Buffer.data(), std::min<std::uint64_t>(Buffer.size(), Size - at));
      if (at != HeldAt) {
        Tab.ReadAt(at, piece);
        HeldAt = at;
      }
      if (!onPiece(piece, at)) return;
    }
  }

 private:
  ByteSource& Tab;
  std::uint64_t Size;
  std::vector<std::uint8_t> Buffer;
  // Where the piece in Buffer starts; none held at first.
  std::uint64_t HeldAt = ~std::uint64_t{0};
};

}  // namespace

PictureIndex MissingIndex(std::uint64_t pckSize) {
  PictureIndex index;
  index.IndexMissing = true;
  index.Count = 1;
  index.Offsets = {0, 0, pckSize};
  return index;
}

PictureIndex ParseIndex(ByteSource& tab, std::uint64_t tabSize, std::uint64_t pckSize) {
  PictureIndex index;
  index.Offsets = {0, 0};

  // Word 0 is the first entry, always 0, and is never looked at; a zero word
  // after it marks 4-byte entries, whose high words are 0 in small files.
  TabPieces pieces(tab, tabSize);
  pieces.Each([&index](std::span<const std::uint8_t> piece, std::uint64_t at) {
    for (std::size_t i = 0; i + 2 <= piece.size(); i += 2)
      if (at + i > 0 && ReadWord(piece, i) == 0) index.WideEntries = true;
    return !index.WideEntries;
  });
  index.LongEntries = index.WideEntries && pckSize > ShortOffsetLimit;

  const std::size_t unit = index.LongEntries ? 4 : 2;
  index.Offsets.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(tabSize, TabPieceSize)) / unit + 2);
  pieces.Each([&index, unit](std::span<const std::uint8_t> piece, std::uint64_t at) {
    for (std::size_t i = 0; i + unit <= piece.size(); i += unit) {
      const std::uint32_t offset = unit == 4 ? ReadDword(piece, i) : ReadWord(piece, i);
      if (at + i > 0 && offset != 0) index.Offsets.push_back(offset);
    }
    return true;
  });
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
