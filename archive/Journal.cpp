#include "archive/Journal.h"

#include <algorithm>
#include <array>

#include "archive/Splice.h"
#include "base/LittleEndian.h"
#include "platform/Checksum.h"
#include "platform/Files.h"

namespace {

constexpr std::array<std::uint8_t, 8> Magic = {'G', 'L', 'I', 'M', 'J', 'R', 'N', '1'};

std::uint64_t SavedLength(const JournalHeader& header) { return header.PckLength - header.SavedFrom; }
std::uint64_t TabBytes(const JournalHeader& header) { return header.TabLength.value_or(0); }

// Hands the length bytes of file from position on to use a block at a time,
// with the position of each, so that memory stays the same whatever the
// files hold.
template <typename Use>
void ForEachBlock(FileHandle& file, std::uint64_t position, std::uint64_t length, Use&& use) {
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, SpliceBlockSize())));
  for (std::uint64_t done = 0; done < length;) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
    const std::span<std::uint8_t> block(buffer.data(), size);
    ReadBytesAt(file, position + done, block);
    use(done, std::span<const std::uint8_t>(block));
    done += block.size();
  }
}

// The header of the journal when it is whole: its parts add up to its size
// and its checksum holds.
std::optional<JournalHeader> WholeJournal(FileHandle& journal) {
  const std::uint64_t size = FileSize(journal);
  if (size < JournalHeaderSize + JournalChecksumSize) return std::nullopt;
  std::vector<std::uint8_t> head(JournalHeaderSize);
  ReadBytesAt(journal, 0, head);
  const std::optional<JournalHeader> header = ParseJournalHeader(head, size);
  if (!header) return std::nullopt;
  std::uint32_t crc = Crc32(0, head);
  const std::uint64_t saved = SavedLength(*header) + TabBytes(*header);
  ForEachBlock(journal, JournalHeaderSize, saved,
               [&crc](std::uint64_t, std::span<const std::uint8_t> block) { crc = Crc32(crc, block); });
  std::array<std::uint8_t, JournalChecksumSize> stored;
  ReadBytesAt(journal, JournalHeaderSize + saved, stored);
  if (ReadDword(stored, 0) != crc) return std::nullopt;
  return header;
}

// Writes the saved bytes back, the journal read from just after its header.
// Every step writes what the journal holds, so a run cut off here and run
// again ends with the same pair.
void PutPairBack(const SpriteFiles& files, FileHandle& journal, const JournalHeader& header) {
  FileHandle pck = OpenForUpdate(files.Pck);
  ForEachBlock(journal, JournalHeaderSize, SavedLength(header),
               [&pck, &header](std::uint64_t done, std::span<const std::uint8_t> block) {
                 WriteBytesAt(pck, header.SavedFrom + done, block);
               });
  TruncateAt(pck, header.PckLength);
  FlushFile(pck);
  CloseFile(pck);

  if (header.TabLength) {
    FileHandle tab = FileExists(files.Tab) ? OpenForUpdate(files.Tab) : CreateFile(files.Tab);
    ForEachBlock(journal, JournalHeaderSize + SavedLength(header), *header.TabLength,
                 [&tab](std::uint64_t done, std::span<const std::uint8_t> block) { WriteBytesAt(tab, done, block); });
    TruncateAt(tab, *header.TabLength);
    FlushFile(tab);
    CloseFile(tab);
  } else if (FileExists(files.Tab)) {
    // The write-back created it.
    RemoveFile(files.Tab);
  }
  FlushFolderOf(files.Tab);
}

}  // namespace

std::vector<std::uint8_t> JournalHeaderBytes(const JournalHeader& header) {
  std::vector<std::uint8_t> bytes(JournalHeaderSize);
  std::copy(Magic.begin(), Magic.end(), bytes.begin());
  PutQword(bytes, 8, header.PckLength);
  PutQword(bytes, 16, header.SavedFrom);
  PutDword(bytes, 24, header.TabLength.value_or(NoTabLength));
  return bytes;
}

std::optional<JournalHeader> ParseJournalHeader(std::span<const std::uint8_t> bytes, std::uint64_t journalSize) {
  if (bytes.size() < JournalHeaderSize || !std::equal(Magic.begin(), Magic.end(), bytes.begin())) return std::nullopt;
  JournalHeader header{ReadQword(bytes, 8), ReadQword(bytes, 16), std::nullopt};
  if (const std::uint32_t tab = ReadDword(bytes, 24); tab != NoTabLength) header.TabLength = tab;
  if (header.SavedFrom > header.PckLength) return std::nullopt;
  const std::uint64_t fixed = JournalHeaderSize + JournalChecksumSize + TabBytes(header);
  if (journalSize < fixed || journalSize - fixed != SavedLength(header)) return std::nullopt;
  return header;
}

std::uint64_t JournalSize(const JournalHeader& header) {
  return JournalHeaderSize + SavedLength(header) + TabBytes(header) + JournalChecksumSize;
}

std::string JournalName(const SpriteFiles& files) { return files.Pck + "-journal"; }

void WriteJournal(const SpriteFiles& files, const JournalHeader& header) {
  const std::string name = JournalName(files);
  try {
    FileHandle journal = CreateFile(name);
    const std::vector<std::uint8_t> head = JournalHeaderBytes(header);
    WriteBytes(journal, head);
    std::uint32_t crc = Crc32(0, head);
    // The journal is written from its start to its end, block after block.
    const auto save = [&journal, &crc](std::uint64_t, std::span<const std::uint8_t> block) {
      WriteBytes(journal, block);
      crc = Crc32(crc, block);
    };
    FileHandle pck = OpenForReading(files.Pck);
    ForEachBlock(pck, header.SavedFrom, SavedLength(header), save);
    CloseFile(pck);
    if (header.TabLength) {
      FileHandle tab = OpenForReading(files.Tab);
      ForEachBlock(tab, 0, *header.TabLength, save);
      CloseFile(tab);
    }
    std::array<std::uint8_t, JournalChecksumSize> checksum;
    PutDword(checksum, 0, crc);
    WriteBytes(journal, checksum);
    FlushFile(journal);
    CloseFile(journal);
    FlushFolderOf(name);
  } catch (...) {
    // The pair has not changed yet; the failure of this write is the one to
    // report, whatever becomes of the partial journal.
    try {
      if (NameTaken(name)) RemoveFile(name);
    } catch (...) {
    }
    throw;
  }
}

void RemoveJournal(const SpriteFiles& files) {
  RemoveFile(JournalName(files));
  FlushFolderOf(JournalName(files));
}

bool RestoreFromJournal(const SpriteFiles& files) {
  if (!FileExists(JournalName(files)) || !FileExists(files.Pck)) return false;
  FileHandle journal = OpenForReading(JournalName(files));
  const std::optional<JournalHeader> header = WholeJournal(journal);
  if (header) PutPairBack(files, journal, *header);
  CloseFile(journal);
  RemoveJournal(files);
  return header.has_value();
}
