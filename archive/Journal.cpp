#include "archive/Journal.h"

#include <algorithm>
#include <array>

#include "archive/Splice.h"
#include "base/Failures.h"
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
void PutPairBack(FileHandle& journal, const JournalHeader& header, const SpriteFiles& files, FileHandle& pck,
                 FileHandle* heldTab) {
  ForEachBlock(journal, JournalHeaderSize, SavedLength(header),
               [&pck, &header](std::uint64_t done, std::span<const std::uint8_t> block) {
                 WriteBytesAt(pck, header.SavedFrom + done, block);
               });
  TruncateAt(pck, header.PckLength);
  FlushFile(pck);

  if (header.TabLength) {
    std::optional<FileHandle> opened;
    if (heldTab == nullptr) opened = FileExists(files.Tab) ? OpenForUpdate(files.Tab) : CreateFile(files.Tab);
    FileHandle& tab = heldTab != nullptr ? *heldTab : *opened;
    ForEachBlock(journal, JournalHeaderSize + SavedLength(header), *header.TabLength,
                 [&tab](std::uint64_t done, std::span<const std::uint8_t> block) { WriteBytesAt(tab, done, block); });
    TruncateAt(tab, *header.TabLength);
    FlushFile(tab);
    if (opened) CloseFile(*opened);
  } else if (FileExists(files.Tab)) {
    // The write-back created it.
    RemoveFile(files.Tab);
  }
  FlushFolderOf(files.Tab);
}

std::optional<std::uint64_t> TabSizeNow(const SpriteFiles& files) {
  if (!FileExists(files.Tab)) return std::nullopt;
  FileHandle tab = OpenForReading(files.Tab);
  const std::uint64_t size = FileSize(tab);
  CloseFile(tab);
  return size;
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

std::string JournalName(const std::string& pckName) { return LinkTarget(pckName) + "-journal"; }

std::uint64_t LargestTabFor(std::uint64_t pckSize) {
  // No TAB file lists more than 2^32 pictures that its offsets tell apart.
  constexpr std::uint64_t mostPictures = std::uint64_t{1} << 32;
  return 4 * (std::min(pckSize, mostPictures) + 1);
}

bool JournalFits(const JournalHeader& header, std::uint64_t pckSize, std::optional<std::uint64_t> tabSize) {
  const bool pckNear = header.PckLength <= pckSize ? pckSize - header.PckLength <= JournalReach
                                                   : header.PckLength - pckSize <= JournalReach ||
                                                         header.SavedFrom <= pckSize;
  // A journal that saves no byte of the PCK file, made for it at the size it
  // has now, gives back the TAB file alone (a --rebuild-tab's): the TAB file
  // it puts back or deletes may be as long as any the PCK file can need.
  const bool tabOnly = header.SavedFrom == header.PckLength && header.PckLength == pckSize;
  const std::uint64_t tabReach = tabOnly ? LargestTabFor(pckSize) : 4;
  const std::uint64_t tabNow = tabSize.value_or(0);
  const bool tabNear =
      header.TabLength ? *header.TabLength <= std::max(tabNow + 4, tabReach) : tabNow <= tabReach;
  return header.SavedFrom <= header.PckLength && pckNear && tabNear;
}

JournalFinding ExamineJournal(const std::string& name, FileHandle& pck, const SpriteFiles& files) {
  if (!OwnNameTaken(name)) return JournalFinding::None;
  // A link, a pipe, a device or a folder is not opened at all: opening a
  // device or a pipe may do something of its own.
  if (!OwnNameIsRegularFile(name)) return JournalFinding::Foreign;
  std::optional<FileHandle> journal;
  try {
    journal = OpenOwnName(name);
  } catch (const FileError&) {
    return JournalFinding::Foreign;
  }
  if (!IsRegularFile(*journal) || !OwnedAlike(*journal, pck)) return JournalFinding::Foreign;
  const std::optional<JournalHeader> header = WholeJournal(*journal);
  CloseFile(*journal);
  if (!header) return JournalFinding::Broken;
  return JournalFits(*header, FileSize(pck), TabSizeNow(files)) ? JournalFinding::Fits : JournalFinding::Foreign;
}

void WriteJournal(const std::string& name, const JournalHeader& header, FileHandle& pck, FileHandle* tab) {
  FileHandle journal = CreateNewFile(name, pck);
  try {
    const std::vector<std::uint8_t> head = JournalHeaderBytes(header);
    WriteBytes(journal, head);
    std::uint32_t crc = Crc32(0, head);
    // The journal is written from its start to its end, block after block.
    const auto save = [&journal, &crc](std::uint64_t, std::span<const std::uint8_t> block) {
      WriteBytes(journal, block);
      crc = Crc32(crc, block);
    };
    ForEachBlock(pck, header.SavedFrom, SavedLength(header), save);
    if (header.TabLength && tab != nullptr) ForEachBlock(*tab, 0, *header.TabLength, save);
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
      RemoveOwnName(name);
    } catch (...) {
    }
    throw;
  }
}

void RemoveJournal(const std::string& name) {
  RemoveOwnName(name);
  try {
    FlushFolderOf(name);
  } catch (const FileError&) {
    // The pair is whole with the journal's name on the disk or without it.
  }
}

bool RestoreFromJournal(const std::string& name, const SpriteFiles& files, FileHandle& pck, FileHandle* tab) {
  FileHandle journal = OpenOwnName(name);
  const std::optional<JournalHeader> header = WholeJournal(journal);
  if (header) PutPairBack(journal, *header, files, pck, tab);
  CloseFile(journal);
  RemoveJournal(name);
  return header.has_value();
}
