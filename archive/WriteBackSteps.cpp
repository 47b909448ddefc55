/*
 * Checks, sizes and carries out the TAB side of a write-back. Refusals leave as exceptions, so a
 * return from a check means go on. Whether the index was built without a TAB file decides which
 * checks run and whether a size is reported, while the held handle decides where the update is
 * written.
 */
#include "archive/WriteBackSteps.h"

#include <cerrno>

#include "base/Failures.h"

void CheckWritable(const OpenedSet& set) {
  const SpriteFiles& files = set.Files;
  if (set.PckRefusal) throw *set.PckRefusal;
  if (!set.Index.IndexMissing) {
    if (set.TabRefusal) throw *set.TabRefusal;
    return;
  }
  if (NameTaken(files.Tab)) {
    FileHandle tab = OpenForUpdate(files.Tab);
    CloseFile(tab);
    // Opened now, yet not readable as a TAB file when the index was built (a
    // device, say): it is refused as that read.
    throw ShortRead(files.Tab);
  }
  if (const int refusal = CreateRefusal(files.Tab); refusal != 0) throw FileError{refusal, "create", files.Tab};
}

std::optional<std::uint64_t> TabSizeOf(const OpenedSet& set) {
  if (set.Index.IndexMissing) return std::nullopt;
  return set.TabSize;
}

JournalHeader JournalFor(const OpenedSet& set, std::uint64_t savedFrom, std::optional<std::uint64_t> tabSize) {
  JournalHeader header{set.PckSize, savedFrom, std::nullopt};
  if (tabSize) {
    // Tested before the cast to 32 bits; a size equal to NoTabLength is refused as well.
    if (*tabSize >= NoTabLength) throw FileError{EFBIG, "write", set.Journal};
    header.TabLength = static_cast<std::uint32_t>(*tabSize);
  }
  return header;
}

void CheckSizeLimit(const OpenedSet& set, std::optional<std::uint64_t> largestPck, std::uint64_t largestTab,
                    const JournalHeader& journal) {
  const std::uint64_t limit = FileSizeLimit();
  // A size equal to the limit passes, and the first file over it is the one named.
  if (largestPck && *largestPck > limit) throw FileError{EFBIG, "write", set.Files.Pck};
  if (largestTab > limit) throw FileError{EFBIG, "write", set.Files.Tab};
  if (JournalSize(journal) > limit) throw FileError{EFBIG, "write", set.Journal};
}

void ReserveGrowth(FileHandle& file, std::uint64_t now, std::uint64_t largest) {
  // The reservation is for the whole largest size, not the difference; a file that does not grow
  // needs none.
  if (largest > now) ReserveRoom(file, largest);
}

void WriteTab(OpenedSet& set, const IndexUpdate& update) {
  if (set.Tab) return SaveIndex(*set.Tab, update);
  SaveIndex(set.Files, set.Index, update);
  FlushFolderOf(set.Files.Tab);
}
