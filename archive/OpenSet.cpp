#include "archive/OpenSet.h"

#include <cerrno>
#include <utility>

#include "archive/Journal.h"

namespace {

// The file for writing where the use allows it, else for reading, with the
// refusal kept for the moment a write-back needs to write it (its checks
// come in their own order). A pipe or a device is opened without waiting.
FileHandle OpenForUse(const std::string& name, SetUse use, std::optional<FileError>& refusal) {
  refusal.reset();
  if (use == SetUse::Write) {
    try {
      return OpenWithoutWaiting(name, true);
    } catch (const FileError& error) {
      refusal = error;
    }
  }
  return OpenWithoutWaiting(name, false);
}

// The PCK file, opened once: where the open finds no file, or one that is
// not a regular file, there is no PCK file (error 1); any other failure of
// the open (a name the system cannot take among them) is its own.
FileHandle OpenPck(const std::string& name, SetUse use, std::optional<FileError>& refusal, FileIdentity& identity) {
  std::optional<FileHandle> pck;
  try {
    pck = OpenForUse(name, use, refusal);
  } catch (const FileError& error) {
    if (FindsNoFile(error.Code)) throw NumberedError{ErrorNumber::FileNotFound, name};
    throw;
  }
  const FileFacts facts = FactsOf(*pck);
  if (!facts.Regular()) throw NumberedError{ErrorNumber::FileNotFound, name};
  identity = facts.Identity;
  return std::move(*pck);
}

// The TAB file, opened once: none where nothing stands under its name (a
// link to nothing stands); what stands there but cannot be read as a TAB
// file keeps why.
std::optional<TabPart> OpenTab(const std::string& name, SetUse use) {
  if (!NameTaken(name)) return std::nullopt;
  TabPart part;
  std::optional<FileHandle> tab;
  try {
    tab = OpenForUse(name, use, part.WriteRefusal);
  } catch (const FileError& error) {
    if (!FindsNoFile(error.Code)) throw;
    part.ReadFailure = error;
    return part;
  }
  const FileFacts facts = FactsOf(*tab);
  if (!facts.Regular()) {
    // What reading it would meet: a folder's error, or no bytes at all.
    part.ReadFailure = facts.Kind == FileKind::Folder ? FileError{EISDIR, "read", name} : ShortRead(name);
    return part;
  }
  part.Size = facts.Size;
  part.File = std::move(tab);
  return part;
}

class SetOpening {
 public:
  SetOpening(OpenedSet& set, SetUse use, const SetNotices& notify, const FileIdentity& pck)
      : Set(set), Use(use), Notify(notify), Pck(pck) {}

  // Takes the lock the run holds to its end: exclusive where the set is
  // written, shared where it is only read (or cannot be written). A file put
  // in the PCK file's place while the run waited (a set renamed in) is the
  // set now: it is opened and locked in turn.
  void Lock() {
    for (;;) {
      Exclusive = Use == SetUse::Write && !Set.PckRefusal;
      Locked = LockFile(Set.Pck, Exclusive, [this] { Waiting(); });
      if (NameLeadsTo(Set.Files.Pck, Pck)) return;
      Set.Pck = OpenPck(Set.Files.Pck, Use, Set.PckRefusal, Pck);
      Set.Journal = JournalName(Set.Files.Pck);
    }
  }

  // A journal left by a cut-off write-back is put back before the pair is
  // measured. It cannot be a live one: a run that writes holds the lock
  // alone, and this run holds it now.
  void PutBackJournal() {
    JournalFinding finding = ExamineJournal(Set.Journal, Set.Pck, Set.Files);
    Act(finding, [this](JournalFinding& fits) { Restore(fits); });
  }

 private:
  // What a journal found beside the set asks for; putBack is run for one
  // that fits.
  template <typename PutBack>
  void Act(JournalFinding& finding, PutBack&& putBack) {
    switch (finding.What) {
      case JournalFinding::Kind::None:
        return;
      case JournalFinding::Kind::Foreign:
        return Ignore();
      case JournalFinding::Kind::Broken:
        // Cut off while it was written, before the pair changed. Two
        // readers may both come to delete it.
        try {
          RemoveOwnNameOf(Set.Journal, *finding.File);
        } catch (const FileError& error) {
          if (error.Code != ENOENT) throw;
        }
        return;
      case JournalFinding::Kind::Fits:
        return putBack(finding);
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

  void PutBack(JournalFinding& fits, FileHandle& pck) {
    PutPairBack(fits, Set.Journal, Set.Files, pck, nullptr);
    Notify(SetNotice::Restored, Set.Journal);
  }

  // Putting the pair back needs the set alone and the PCK file open for
  // writing: a reader takes a writing handle and the exclusive lock on it,
  // looks again (another reader may have put the pair back meanwhile), and
  // goes on with that handle, its lock shared again. The journal is put back
  // through the handle of the look that found it fitting.
  void Restore(JournalFinding& fits) {
    if (Use == SetUse::Write) {
      if (Set.PckRefusal) throw *Set.PckRefusal;
      return PutBack(fits, Set.Pck);
    }
    fits.File.reset();
    FileHandle writer = OpenWithoutWaiting(Set.Files.Pck, true);
    if (Locked) {
      UnlockFile(Set.Pck);
      LockFile(writer, true, [this] { Waiting(); });
    }
    // Should the name lead to another file by now, the set this run has
    // opened is left as it is.
    if (FactsOf(writer).Identity == Pck) {
      JournalFinding again = ExamineJournal(Set.Journal, writer, Set.Files);
      Act(again, [&](JournalFinding& stillFits) { PutBack(stillFits, writer); });
    }
    if (Locked) ShareLock(writer);
    Set.Pck = std::move(writer);
  }

  OpenedSet& Set;
  SetUse Use;
  const SetNotices& Notify;
  // What the PCK file open as Set.Pck is.
  FileIdentity Pck;
  bool Exclusive = false;
  bool Locked = false;
  bool WaitShown = false;
};

}  // namespace

OpenedSet OpenSet(const SpriteFiles& files, SetUse use, const SetNotices& notify) {
  std::optional<FileError> pckRefusal;
  FileIdentity identity;
  FileHandle pck = OpenPck(files.Pck, use, pckRefusal, identity);
  OpenedSet set{files, JournalName(files.Pck), std::move(pck), pckRefusal, std::nullopt, {}};
  SetOpening opening(set, use, notify, identity);
  opening.Lock();
  opening.PutBackJournal();

  const std::uint64_t pckSize = FileSize(set.Pck);
  set.Tab = OpenTab(files.Tab, use);
  FileHandle* tab = HeldTab(set);
  if (tab == nullptr) {
    set.Index = MissingIndex(pckSize);
    return set;
  }
  // Read once; a writer keeps the bytes, which its journal saves.
  FileSource source(*tab);
  TabPart& part = *set.Tab;
  set.Index = ParseIndex(source, part.Size, pckSize, use == SetUse::Write ? &part.Bytes : nullptr);
  part.BytesKept = use == SetUse::Write && part.Bytes.size() == part.Size;
  return set;
}
