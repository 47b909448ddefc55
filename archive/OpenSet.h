#pragma once
// A sprite set opened for one command: the PCK file found, opened and locked
// against other runs, a journal that a cut-off write-back left put back, the
// files measured once and the index loaded. The command works on the handles
// held here until its end; the lock goes with them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "archive/PictureIndex.h"
#include "archive/SpriteFiles.h"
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

struct OpenedSet {
  SpriteFiles Files;
  // Where the set's journal belongs (JournalName).
  std::string Journal;
  // Open for reading, or for r open for writing too; it holds the lock.
  FileHandle Pck;
  // The TAB file the index was read from; none when the index was built
  // without one. For r open for writing too where it may be written.
  std::optional<FileHandle> Tab;
  // For r: why a file could only be opened for reading, raised once r needs
  // to write it.
  std::optional<FileError> PckRefusal;
  std::optional<FileError> TabRefusal;
  std::uint64_t PckSize = 0;
  std::uint64_t TabSize = 0;
  PictureIndex Index;
};

// Error 1 when there is no PCK file. r ends with "Runtime error 017 at
// create NAME-journal." where a journal that does not fit stands.
OpenedSet OpenSet(const SpriteFiles& files, SetUse use, const SetNotices& notify);
