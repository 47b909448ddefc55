#pragma once
// A sprite set opened for one command: the PCK file found, opened and locked
// against other runs (and opened again should another file have been put in
// its place while this run waited), a journal that a cut-off write-back left
// put back, the TAB file opened and read once, the index loaded. The command
// works on the handles held here until its end; the lock goes with them.
// Each fact of the set is held once: the PCK file's size is the index's end,
// and whether there is a TAB file, and why it could not be read, is the TAB
// part alone.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/PictureIndex.h"
#include "archive/SpriteFiles.h"
#include "base/ByteSource.h"
#include "base/Failures.h"
#include "platform/Files.h"

// v, x and e only read the set and share it with other readers; r writes it
// and has it alone.
enum class SetUse : std::uint8_t { Read, Write };

// What the opening has to tell the user, before the command says anything.
enum class SetNotice : std::uint8_t {
  Waiting,   // another run holds the set: this one waits for it
  Restored,  // the pair was put back from its journal
  Ignored,   // the journal does not fit the set and is left alone
};
using SetNotices = std::function<void(SetNotice notice, const std::string& journal)>;

// Whatever stands under the TAB file's name.
struct TabPart {
  // The TAB file the index was read from, for a writer open for writing too
  // where it may be written; none where what stands there could not be read
  // as a TAB file (a folder, a file without read permission, a link to
  // nothing, a device), so that the index was built without it.
  std::optional<FileHandle> File;
  std::uint64_t Size = 0;
  // Without File: the failure of reading it.
  std::optional<FileError> ReadFailure;
  // For a writer: why it could not be opened for writing (without File, the
  // failure of that open), raised once the write-back needs to write it.
  std::optional<FileError> WriteRefusal;
  // For a writer: its bytes as they were read, which a write-back saves,
  // where they take no more memory than the index (see ParseIndex).
  std::vector<std::uint8_t> Bytes;
  bool BytesKept = false;
};

struct OpenedSet {
  SpriteFiles Files;
  // Where the set's journal belongs (JournalName).
  std::string Journal;
  // Open for reading, or for a writer open for writing too; it holds the lock.
  FileHandle Pck;
  // For a writer: why the PCK file could only be opened for reading, raised
  // once the write-back needs to write it.
  std::optional<FileError> PckRefusal;
  // None: nothing stands under the TAB file's name.
  std::optional<TabPart> Tab;
  PictureIndex Index;
};

// The bytes of a held TAB file as they were read: from memory where they
// were kept, else from the file.
class HeldTabBytes final : public ByteSource {
 public:
  explicit HeldTabBytes(TabPart& tab) : Tab(tab) {}
  void ReadAt(std::uint64_t position, std::span<std::uint8_t> into) override {
    if (!Tab.BytesKept) return FileSource(*Tab.File).ReadAt(position, into);
    MemorySource(Tab.Bytes, Tab.File->Name()).ReadAt(position, into);
  }

 private:
  TabPart& Tab;
};

// The PCK file's size: the end of the index's last picture.
inline std::uint64_t PckSizeOf(const OpenedSet& set) { return set.Index.Offsets.back(); }
// The TAB file the index was read from, if any.
inline FileHandle* HeldTab(OpenedSet& set) { return set.Tab && set.Tab->File ? &*set.Tab->File : nullptr; }

// Error 1 when there is no PCK file (036 at open for a name the system
// cannot take). r ends with "Runtime error 017 at create NAME-journal."
// where a journal that does not fit stands.
OpenedSet OpenSet(const SpriteFiles& files, SetUse use, const SetNotices& notify);
