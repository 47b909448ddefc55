#include "archive/OpenSet.h"

#include <cerrno>
#include <utility>

#include "archive/Journal.h"

namespace {

// For r: the file for writing where that is allowed, else for reading, with
// the refusal kept for the moment r needs to write it (its checks come in
// their own order).
FileHandle OpenForUse(const std::string& name, SetUse use, std::optional<FileError>& refusal) {
  if (use == SetUse::Write) {
    try {
      return OpenForUpdate(name);
    } catch (const FileError& error) {
      refusal = error;
    }
  }
  return OpenForReading(name);
}

class SetOpening {
 public:
  SetOpening(OpenedSet& set, SetUse use, const SetNotices& notify) : Set(set), Use(use), Notify(notify) {}

  // Takes the lock the run holds to its end: exclusive where the set is
  // written, shared where it is only read (or cannot be written).
  void Lock() {
    Exclusive = Use == SetUse::Write && !Set.PckRefusal;
    Locked = LockFile(Set.Pck, Exclusive, [this] { Waiting(); });
  }

  // A journal left by a cut-off write-back is put back before the pair is
  // measured. It cannot be a live one: a run that writes holds the lock
  // alone, and this run holds it now.
  void PutBackJournal() {
    Act(ExamineJournal(Set.Journal, Set.Pck, Set.Files), [this] { Restore(); });
  }

 private:
  // What a journal found beside the set asks for; putBack is run for one
  // that fits.
  template <typename PutBack>
  void Act(JournalFinding finding, PutBack&& putBack) {
    switch (finding) {
      case JournalFinding::None:
        return;
      case JournalFinding::Foreign:
        return Ignore();
      case JournalFinding::Broken:
        // Cut off while it was written, before the pair changed. Two
        // readers may both come to delete it.
        try {
          RemoveJournal(Set.Journal);
        } catch (const FileError& error) {
          if (error.Code != ENOENT) throw;
        }
        return;
      case JournalFinding::Fits:
        return putBack();
    }
  }

  void Waiting() {
    if (!WaitShown) Notify(SetNotice::Waiting, Set.Journal);
    WaitShown = true;
  }

  void Ignore() {
    Notify(SetNotice::Ignored, Set.Journal);
    // r would have to create the journal where this one stands.
    if (Use == SetUse::Write) throw FileError{EEXIST, "create", Set.Journal};
  }

  // Putting the pair back needs the set alone and the PCK file open for
  // writing: a reader takes a writing handle and the exclusive lock on it,
  // looks again (another reader may have put the pair back meanwhile), and
  // goes on with that handle, its lock shared again.
  void Restore() {
    if (Use == SetUse::Write) {
      if (Set.PckRefusal) throw *Set.PckRefusal;
      return RestoreHere(Set.Pck);
    }
    FileHandle writer = OpenForUpdate(Set.Files.Pck);
    if (Locked) {
      UnlockFile(Set.Pck);
      LockFile(writer, true, [this] { Waiting(); });
    }
    Act(ExamineJournal(Set.Journal, writer, Set.Files), [&] { RestoreHere(writer); });
    if (Locked) ShareLock(writer);
    Set.Pck = std::move(writer);
  }

  void RestoreHere(FileHandle& pck) {
    if (RestoreFromJournal(Set.Journal, Set.Files, pck, nullptr)) Notify(SetNotice::Restored, Set.Journal);
  }

  OpenedSet& Set;
  SetUse Use;
  const SetNotices& Notify;
  bool Exclusive = false;
  bool Locked = false;
  bool WaitShown = false;
};

}  // namespace

OpenedSet OpenSet(const SpriteFiles& files, SetUse use, const SetNotices& notify) {
  if (!FileExists(files.Pck)) {
    CheckNameFits(files.Pck);
    throw NumberedError{ErrorNumber::FileNotFound, files.Pck};
  }
  std::optional<FileError> pckRefusal;
  OpenedSet set{files, JournalName(files.Pck), OpenForUse(files.Pck, use, pckRefusal), std::nullopt, pckRefusal,
                std::nullopt, 0, 0, {}};
  SetOpening opening(set, use, notify);
  opening.Lock();
  opening.PutBackJournal();

  set.PckSize = FileSize(set.Pck);
  if (!FileExists(files.Tab)) {
    set.Index = MissingIndex(set.PckSize);
    return set;
  }
  set.Tab = OpenForUse(files.Tab, use, set.TabRefusal);
  set.TabSize = FileSize(*set.Tab);
  FileSource source(*set.Tab);
  set.Index = ParseIndex(source, set.TabSize, set.PckSize);
  return set;
}
