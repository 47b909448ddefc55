// How a write-back changes the pair. These rules, taken in their order, are
// what a power cut, a kill or a failed call at any moment relies on: after
// any of them the next command finds the old pair or the new one, whole.
//
// Rule 1. Nothing changes before the write-back is known to be possible. The
//   plan's own refusals (number 0, a damaged range, an offset the TAB file
//   cannot hold) came first; then the pair must open for writing (the PCK
//   file, which holds the lock and takes the rollback, and the TAB file, or
//   where there is none the folder it goes into); then
//   every file written (the PCK file, the TAB file, the journal) must stay
//   within the process's file-size limit at the largest size it takes, since
//   any write past it fails, inside a file too.
// Rule 2. Room for what grows is set aside before the journal is written,
//   without changing what a read of the pair sees: a full disk stops the
//   write-back before anything changes.
// Rule 3. The journal holds every byte of the pair that the change
//   overwrites, the lengths before and after, and the checksum of the PCK
//   bytes the change never touches; it is made new under its exact name and
//   is on the disk (its bytes and its folder entry flushed) before the first
//   byte of the pair changes. A journal that cannot be written whole is
//   deleted, and the failure ends the write-back with the pair as it was.
// Rule 4. Only what changes is saved and written: a code of the old length,
//   or the last picture's, goes over the old one with nothing else moved or
//   saved, and a TAB file none of whose entries moves is not written.
// Rule 5. The PCK file changes first (the bytes after the splice moved, the
//   file grown to its new length before any block moves, then the new bytes
//   written) and is flushed; the TAB file last, in place and never emptied
//   first, then flushed, and a new TAB file's folder entry too.
// Rule 6. The journal is deleted only once both files are on the disk. From
//   then on the change stands: nothing that fails after it is reported.
// Rule 7. A failure between rules 3 and 6 puts the pair back from the
//   journal, read through the handle it was written through, before the
//   failure travels on; should that fail too, the journal stays, and the
//   next command puts the pair back.
// Rule 8. The opened set is left as the pair now stands: the plan's index,
//   and the TAB file as written.
#include "archive/WriteBack.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "archive/Journal.h"
#include "archive/Splice.h"
#include "base/Failures.h"
#include "platform/Files.h"

namespace {

// Rule 1: each file of the pair can be written, the TAB file too where the
// plan leaves it as it is (r needs the pair writable). A TAB file that is
// there but could not be read is left alone: the index was built without it.
void CheckWritable(const OpenedSet& set) {
  if (set.PckRefusal) throw *set.PckRefusal;
  if (set.Tab) {
    if (set.Tab->WriteRefusal) throw *set.Tab->WriteRefusal;
    if (!set.Tab->File) throw *set.Tab->ReadFailure;
    return;
  }
  if (const int refusal = CreateRefusal(set.Files.Tab); refusal != 0) throw FileError{refusal, "create", set.Files.Tab};
}

std::optional<std::uint64_t> TabLengthBefore(const OpenedSet& set) {
  if (set.Tab && set.Tab->File) return set.Tab->Size;
  return std::nullopt;
}

// A TAB length the journal can record: shorter than NoTabLength, else the
// journal cannot be written (027).
std::optional<std::uint32_t> Recorded(const OpenedSet& set, std::optional<std::uint64_t> length) {
  if (!length) return std::nullopt;
  if (*length >= NoTabLength) throw FileError{EFBIG, "write", set.Journal};
  return static_cast<std::uint32_t>(*length);
}

// Rule 3's journal of the plan, but for the checksum of the untouched bytes.
// Where the bytes after the splice do not move, only the bytes it
// overwrites are saved.
JournalHeader JournalFor(const OpenedSet& set, const WriteBackPlan& plan) {
  const PckSplice& splice = plan.Pck;
  JournalHeader header;
  header.PckLength = PckSizeOf(set);
  header.SavedFrom = splice.From;
  header.SavedLength = (splice.Shift() == 0 ? splice.To : header.PckLength) - splice.From;
  header.TabLength = Recorded(set, TabLengthBefore(set));
  header.TabSavedFrom = !header.TabLength ? 0 : plan.Tab ? static_cast<std::uint32_t>(plan.Tab->Position) : *header.TabLength;
  header.NewPckLength = PckLengthAfter(plan);
  header.NewTabLength = Recorded(set, TabLengthAfter(set, plan));
  return header;
}

// Rule 1's limit: each file at the largest size it has on the way.
void CheckSizeLimit(const OpenedSet& set, const WriteBackPlan& plan, const JournalHeader& journal) {
  const std::uint64_t limit = FileSizeLimit();
  if (!plan.Pck.Empty() && std::max(journal.PckLength, journal.NewPckLength) > limit)
    throw FileError{EFBIG, "write", set.Files.Pck};
  if (plan.Tab && std::max<std::uint64_t>(journal.TabLength.value_or(0), plan.Tab->Length()) > limit)
    throw FileError{EFBIG, "write", set.Files.Tab};
  if (JournalSize(journal) > limit) throw FileError{EFBIG, "write", set.Journal};
}

// Rule 2.
void ReserveGrowth(OpenedSet& set, const WriteBackPlan& plan, const JournalHeader& journal) {
  if (journal.NewPckLength > journal.PckLength) ReserveRoom(set.Pck, journal.NewPckLength);
  if (FileHandle* tab = HeldTab(set); tab != nullptr && plan.Tab && plan.Tab->Length() > set.Tab->Size)
    ReserveRoom(*tab, plan.Tab->Length());
}

// Rule 5 for the PCK file: the bytes after the splice move to where its new
// bytes end, then those are written.
void ChangePck(FileHandle& pck, const PckSplice& splice) {
  const std::int64_t shift = splice.Shift();
  if (shift > 0) InsertBytes(pck, splice.To, static_cast<std::uint64_t>(shift));
  if (shift < 0) RemoveBytes(pck, splice.From + splice.Bytes.size(), static_cast<std::uint64_t>(-shift));
  WriteBytesAt(pck, splice.From, splice.Bytes);
  FlushFile(pck);
}

// Rule 5 for the TAB file: written where it stands, or into a new one
// (its folder entry flushed too), which is returned.
std::optional<FileHandle> ChangeTab(OpenedSet& set, const IndexUpdate& update) {
  if (FileHandle* tab = HeldTab(set)) {
    SaveIndex(*tab, update);
    return std::nullopt;
  }
  FileHandle created = CreateFile(set.Files.Tab);
  SaveIndex(created, update);
  FlushFolderOf(set.Files.Tab);
  return created;
}

// Rule 8.
void Refresh(OpenedSet& set, const WriteBackPlan& plan, std::optional<FileHandle> created) {
  set.Index = plan.After;
  if (!plan.Tab) return;
  const IndexUpdate& update = *plan.Tab;
  if (created) {
    set.Tab = TabPart{};
    set.Tab->File = std::move(created);
    set.Tab->BytesKept = true;
  }
  TabPart& tab = *set.Tab;
  tab.Size = update.Length();
  if (tab.BytesKept) {
    tab.Bytes.resize(static_cast<std::size_t>(update.Position));
    tab.Bytes.insert(tab.Bytes.end(), update.Bytes.begin(), update.Bytes.end());
  }
}

}  // namespace

void WriteBack(OpenedSet& set, const WriteBackPlan& plan, const std::function<void()>& onceChecked) {
  CheckWritable(set);
  JournalHeader header = JournalFor(set, plan);
  CheckSizeLimit(set, plan, header);
  if (onceChecked) onceChecked();
  ReserveGrowth(set, plan, header);

  FileSource pck(set.Pck);
  header.UntouchedCrc = UntouchedChecksum(pck, header.SavedFrom);
  std::optional<HeldTabBytes> tabBytes;
  if (set.Tab && set.Tab->File) tabBytes.emplace(*set.Tab);
  FileHandle journal = WriteJournal(set.Journal, header, set.Pck, tabBytes ? &*tabBytes : nullptr);
  std::optional<FileHandle> created;
  try {
    if (!plan.Pck.Empty()) ChangePck(set.Pck, plan.Pck);
    if (plan.Tab) created = ChangeTab(set, *plan.Tab);
    RemoveJournal(set.Journal, journal);
  } catch (...) {
    // The failure that stopped the write-back is the one to report. A TAB
    // file it created is deleted by its name.
    created.reset();
    try {
      RestoreFromJournal(journal, set.Journal, set.Files, set.Pck, HeldTab(set));
    } catch (...) {
    }
    throw;
  }
  Refresh(set, plan, std::move(created));
}
