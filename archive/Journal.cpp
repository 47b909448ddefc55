#include "archive/Journal.h"

#include <algorithm>
#include <array>
#include <utility>

#include "archive/Splice.h"
#include "base/Failures.h"
#include "base/LittleEndian.h"
#include "platform/Checksum.h"
#include "platform/Files.h"

namespace {

constexpr std::array<std::uint8_t, 7> MagicStem = {'G', 'L', 'I', 'M', 'J', 'R', 'N'};
constexpr std::size_t FirstHeaderSize = 28;

// The untouched bytes a checksum covers: all of them up to this much, else
// half of it from the start and half of it before the position.
constexpr std::uint64_t UntouchedReach = 65536;

std::uint32_t LengthField(const std::optional<std::uint32_t>& length) { return length.value_or(NoTabLength); }
std::optional<std::uint32_t> LengthOf(std::uint32_t field) {
  return field == NoTabLength ? std::nullopt : std::optional<std::uint32_t>(field);
}

// The header at the start of the open journal, when its parts add up to its
// size; none for anything else.
std::optional<JournalHeader> HeaderOf(FileHandle& journal) {
  const std::uint64_t size = FileSize(journal);
  std::array<std::uint8_t, LargestJournalHeaderSize> head{};
  const std::size_t read = ReadBytesUpTo(journal, 0, head);
  return ParseJournalHeader(std::span(head.data(), read), size);
}

// The checksum of every byte of the journal before its last four holds.
bool ChecksumHolds(FileHandle& journal, const JournalHeader& header) {
  FileSource source(journal);
  const std::uint64_t body = JournalSize(header) - JournalChecksumSize;
  std::uint32_t crc = 0;
  ForEachBlock(source, 0, body, [&crc](std::uint64_t, std::span<const std::uint8_t> block) { crc = Crc32(crc, block); });
  std::array<std::uint8_t, JournalChecksumSize> stored;
  ReadBytesAt(journal, body, stored);
  return ReadDword(stored, 0) == crc;
}

std::uint64_t SavedTabAt(const JournalHeader& header) { return JournalHeaderSize(header.Version) + header.SavedLength; }

// The TAB file as it is now: its size, none when there is no regular file
// to read.
std::optional<std::uint64_t> TabSizeNow(const SpriteFiles& files) {
  if (!NameTaken(files.Tab)) return std::nullopt;
  try {
    FileHandle tab = OpenWithoutWaiting(files.Tab, false);
    const FileFacts facts = FactsOf(tab);
    if (facts.Regular()) return facts.Size;
  } catch (const FileError&) {
  }
  return std::nullopt;
}

bool Between(std::uint64_t value, std::uint64_t one, std::uint64_t other) {
  return std::min(one, other) <= value && value <= std::max(one, other);
}

bool FirstLayoutFits(const JournalHeader& header, const PairNow& now) {
  const std::uint64_t pckSize = now.PckSize;
  const bool pckNear = header.PckLength <= pckSize ? pckSize - header.PckLength <= JournalReach
                                                   : header.PckLength - pckSize <= JournalReach ||
                                                         header.SavedFrom <= pckSize;
  // A journal that saves no byte of the PCK file, made for it at the size it
  // has now, gives back the TAB file alone (a --rebuild-tab's): the TAB file
  // it puts back may be as long as any the PCK file can need. One that says
  // there was no TAB file deletes the one now, which only the write-back can
  // have made: the single entry of an r.
  const bool tabOnly = header.SavedFrom == header.PckLength && header.PckLength == pckSize;
  const std::uint64_t tabNow = now.TabSize.value_or(0);
  const bool tabNear = header.TabLength
                           ? *header.TabLength <= std::max(tabNow + 4, tabOnly ? LargestTabFor(pckSize) : 4)
                           : tabNow <= 4;
  return pckNear && tabNear;
}

bool SecondLayoutFits(const JournalHeader& header, const PairNow& now) {
  if (!Between(now.PckSize, header.PckLength, header.NewPckLength) || header.SavedFrom > now.PckSize) return false;
  const bool tabNear = now.TabSize ? Between(*now.TabSize, header.TabLength.value_or(0), header.NewTabLength.value_or(0))
                                   : !header.TabLength;
  return tabNear && now.UntouchedCrc == header.UntouchedCrc;
}

// Writes the saved PCK bytes back, the PCK file first grown to its old
// length with the room set aside, and cut back should that fail.
void PutPckBack(ByteSource& journal, const JournalHeader& header, FileHandle& pck) {
  const std::uint64_t now = FileSize(pck);
  const bool grows = header.PckLength > now;
  try {
    if (grows) ReserveSize(pck, header.PckLength);
    ForEachBlock(journal, JournalHeaderSize(header.Version), header.SavedLength,
                 [&pck, &header](std::uint64_t done, std::span<const std::uint8_t> block) {
                   WriteBytesAt(pck, header.SavedFrom + done, block);
                 });
    TruncateAt(pck, header.PckLength);
    FlushFile(pck);
  } catch (...) {
    // The journal stays for the next command: the pair is left no longer
    // than it was, so that a journal far too long fills no disk.
    if (grows) {
      try {
        TruncateAt(pck, now);
      } catch (...) {
      }
    }
    throw;
  }
}

// Writes the saved TAB bytes back (through tab when held, else by name), or
// deletes a TAB file where there was none.
void PutTabBack(ByteSource& journal, const JournalHeader& header, const SpriteFiles& files, FileHandle* heldTab) {
  const bool unchanged = header.Version == 2 && header.TabLength && header.TabSavedFrom == *header.TabLength &&
                         header.NewTabLength == header.TabLength;
  if (unchanged) return;
  if (header.TabLength) {
    std::optional<FileHandle> opened;
    if (heldTab == nullptr) opened = FileExists(files.Tab) ? OpenForUpdate(files.Tab) : CreateFile(files.Tab);
    FileHandle& tab = heldTab != nullptr ? *heldTab : *opened;
    ForEachBlock(journal, SavedTabAt(header), SavedTabLength(header),
                 [&tab, &header](std::uint64_t done, std::span<const std::uint8_t> block) {
                   WriteBytesAt(tab, header.TabSavedFrom + done, block);
                 });
    TruncateAt(tab, *header.TabLength);
    FlushFile(tab);
    if (opened) CloseFile(*opened);
  } else if (FileExists(files.Tab)) {
    // The write-back created it.
    RemoveFile(files.Tab);
  }
  FlushFolderOf(files.Tab);
}

// Puts the pair back from the open journal and deletes it while it stands
// under its name. Every step writes what the journal holds, so a run cut
// off here and run again ends with the same pair.
void PutBackThrough(FileHandle& journal, const JournalHeader& header, const std::string& name,
                    const SpriteFiles& files, FileHandle& pck, FileHandle* tab) {
  FileSource source(journal);
  PutPckBack(source, header, pck);
  PutTabBack(source, header, files, tab);
  RemoveJournal(name, journal);
}

}  // namespace

std::size_t JournalHeaderSize(int version) { return version == 1 ? FirstHeaderSize : LargestJournalHeaderSize; }

std::vector<std::uint8_t> JournalHeaderBytes(const JournalHeader& header) {
  std::vector<std::uint8_t> bytes(JournalHeaderSize(header.Version));
  std::copy(MagicStem.begin(), MagicStem.end(), bytes.begin());
  bytes[MagicStem.size()] = static_cast<std::uint8_t>('0' + header.Version);
  PutQword(bytes, 8, header.PckLength);
  PutQword(bytes, 16, header.SavedFrom);
  PutDword(bytes, 24, LengthField(header.TabLength));
  if (header.Version == 1) return bytes;
  PutQword(bytes, 28, header.NewPckLength);
  PutDword(bytes, 36, LengthField(header.NewTabLength));
  PutDword(bytes, 40, header.TabSavedFrom);
  PutDword(bytes, 44, header.UntouchedCrc);
  return bytes;
}

std::optional<JournalHeader> ParseJournalHeader(std::span<const std::uint8_t> bytes, std::uint64_t journalSize) {
  if (bytes.size() < FirstHeaderSize || !std::equal(MagicStem.begin(), MagicStem.end(), bytes.begin()))
    return std::nullopt;
  JournalHeader header;
  header.Version = bytes[MagicStem.size()] == '1' ? 1 : bytes[MagicStem.size()] == '2' ? 2 : 0;
  if (header.Version == 0 || bytes.size() < JournalHeaderSize(header.Version)) return std::nullopt;
  header.PckLength = ReadQword(bytes, 8);
  header.SavedFrom = ReadQword(bytes, 16);
  header.TabLength = LengthOf(ReadDword(bytes, 24));
  if (header.SavedFrom > header.PckLength) return std::nullopt;
  if (header.Version == 2) {
    header.NewPckLength = ReadQword(bytes, 28);
    header.NewTabLength = LengthOf(ReadDword(bytes, 36));
    header.TabSavedFrom = ReadDword(bytes, 40);
    header.UntouchedCrc = ReadDword(bytes, 44);
    // The saved TAB bytes start where the change writes: within both lengths.
    if (header.TabSavedFrom > header.TabLength.value_or(0) ||
        (header.NewTabLength && header.TabSavedFrom > *header.NewTabLength))
      return std::nullopt;
  }
  const std::uint64_t fixed = JournalHeaderSize(header.Version) + SavedTabLength(header) + JournalChecksumSize;
  if (journalSize < fixed) return std::nullopt;
  header.SavedLength = journalSize - fixed;
  // The PCK bytes are saved up to the old end; in the second layout less
  // only where the PCK file keeps its length, so that a put-back never grows
  // the file by more bytes than the journal carries.
  const std::uint64_t room = header.PckLength - header.SavedFrom;
  const bool shortOfTheEnd = header.Version == 2 && header.NewPckLength == header.PckLength;
  if (shortOfTheEnd ? header.SavedLength > room : header.SavedLength != room) return std::nullopt;
  return header;
}

std::uint64_t SavedTabLength(const JournalHeader& header) {
  return header.TabLength ? *header.TabLength - header.TabSavedFrom : 0;
}

std::uint64_t JournalSize(const JournalHeader& header) {
  return JournalHeaderSize(header.Version) + header.SavedLength + SavedTabLength(header) + JournalChecksumSize;
}

std::string JournalName(const std::string& pckName) { return LinkTarget(pckName) + "-journal"; }

std::uint64_t LargestTabFor(std::uint64_t pckSize) {
  // No TAB file lists more than 2^32 pictures that its offsets tell apart.
  constexpr std::uint64_t mostPictures = std::uint64_t{1} << 32;
  return 4 * (std::min(pckSize, mostPictures) + 1);
}

std::uint32_t UntouchedChecksum(ByteSource& pck, std::uint64_t position) {
  std::uint32_t crc = 0;
  const auto add = [&crc](std::uint64_t, std::span<const std::uint8_t> block) { crc = Crc32(crc, block); };
  if (position <= UntouchedReach) {
    ForEachBlock(pck, 0, position, add);
  } else {
    ForEachBlock(pck, 0, UntouchedReach / 2, add);
    ForEachBlock(pck, position - UntouchedReach / 2, UntouchedReach / 2, add);
  }
  return crc;
}

bool JournalFits(const JournalHeader& header, const PairNow& now) {
  return header.Version == 1 ? FirstLayoutFits(header, now) : SecondLayoutFits(header, now);
}

JournalFinding ExamineJournal(const std::string& name, FileHandle& pck, const SpriteFiles& files) {
  using Kind = JournalFinding::Kind;
  if (!OwnNameTaken(name)) return {};
  // A link, a pipe, a device or a folder is not opened at all: opening a
  // device or a pipe may do something of its own.
  if (!OwnNameIsRegularFile(name)) return {Kind::Foreign, std::nullopt, {}};
  std::optional<FileHandle> journal;
  try {
    journal = OpenOwnName(name);
  } catch (const FileError&) {
    return {Kind::Foreign, std::nullopt, {}};
  }
  if (!IsRegularFile(*journal) || !OwnedAlike(*journal, pck)) return {Kind::Foreign, std::nullopt, {}};
  const std::optional<JournalHeader> header = HeaderOf(*journal);
  if (!header) return {Kind::Broken, std::move(journal), {}};
  PairNow now{FileSize(pck), TabSizeNow(files), 0};
  if (header->Version == 2 && header->SavedFrom <= now.PckSize) {
    FileSource source(pck);
    now.UntouchedCrc = UntouchedChecksum(source, header->SavedFrom);
  }
  if (!JournalFits(*header, now)) return {Kind::Foreign, std::nullopt, *header};
  if (!ChecksumHolds(*journal, *header)) return {Kind::Broken, std::move(journal), *header};
  return {Kind::Fits, std::move(journal), *header};
}

FileHandle WriteJournal(const std::string& name, const JournalHeader& header, FileHandle& pck, ByteSource* tab) {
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
    FileSource source(pck);
    ForEachBlock(source, header.SavedFrom, header.SavedLength, save);
    if (tab != nullptr) ForEachBlock(*tab, header.TabSavedFrom, SavedTabLength(header), save);
    std::array<std::uint8_t, JournalChecksumSize> checksum;
    PutDword(checksum, 0, crc);
    WriteBytes(journal, checksum);
    FlushFile(journal);
    FlushFolderOf(name);
  } catch (...) {
    // The pair has not changed yet; the failure of this write is the one to
    // report, whatever becomes of the partial journal.
    try {
      RemoveOwnNameOf(name, journal);
    } catch (...) {
    }
    throw;
  }
  return journal;
}

void RemoveJournal(const std::string& name, FileHandle& written) {
  RemoveOwnNameOf(name, written);
  {
    // Closed at once, quietly: the journal is gone, and on Windows its name
    // stays taken while a handle is open.
    const FileHandle closing = std::move(written);
  }
  try {
    FlushFolderOf(name);
  } catch (const FileError&) {
    // The pair is whole with the journal's name on the disk or without it.
  }
}

void PutPairBack(JournalFinding& found, const std::string& name, const SpriteFiles& files, FileHandle& pck,
                 FileHandle* tab) {
  PutBackThrough(*found.File, found.Header, name, files, pck, tab);
}

bool RestoreFromJournal(FileHandle& written, const std::string& name, const SpriteFiles& files, FileHandle& pck,
                        FileHandle* tab) {
  const std::optional<JournalHeader> header = HeaderOf(written);
  const bool whole = header && ChecksumHolds(written, *header);
  if (whole) {
    PutBackThrough(written, *header, name, files, pck, tab);
  } else {
    RemoveJournal(name, written);
  }
  return whole;
}
