#include "archive/WriteBackSteps.h"

#include <cerrno>

#include "base/Failures.h"
#include "platform/Files.h"

void CheckWritable(const SpriteFiles& files, const PictureIndex& index) {
  FileHandle pck = OpenForUpdate(files.Pck);
  CloseFile(pck);
  if (!index.IndexMissing || NameTaken(files.Tab)) {
    FileHandle tab = OpenForUpdate(files.Tab);
    CloseFile(tab);
    // Opened now, yet not readable as a TAB file when the index was built (a
    // device, say): it is refused as that read.
    if (index.IndexMissing) throw ShortRead(files.Tab);
    return;
  }
  if (const int refusal = CreateRefusal(files.Tab); refusal != 0) throw FileError{refusal, "create", files.Tab};
}

std::optional<std::uint64_t> TabSize(const SpriteFiles& files, const PictureIndex& index) {
  if (index.IndexMissing) return std::nullopt;
  FileHandle tab = OpenForReading(files.Tab);
  const std::uint64_t size = FileSize(tab);
  CloseFile(tab);
  return size;
}

void CheckSizeLimit(const std::string& name, std::uint64_t largest) {
  if (largest > FileSizeLimit()) throw FileError{EFBIG, "write", name};
}

void ReserveGrowth(const std::string& name, std::uint64_t now, std::uint64_t largest) {
  if (largest <= now) return;
  FileHandle file = OpenForUpdate(name);
  ReserveRoom(file, largest);
  CloseFile(file);
}

JournalHeader JournalFor(const SpriteFiles& files, std::uint64_t pckSize, std::uint64_t savedFrom,
                         std::optional<std::uint64_t> tabSize) {
  JournalHeader header{pckSize, savedFrom, std::nullopt};
  if (tabSize) {
    if (*tabSize >= NoTabLength) throw FileError{EFBIG, "write", JournalName(files)};
    header.TabLength = static_cast<std::uint32_t>(*tabSize);
  }
  return header;
}
