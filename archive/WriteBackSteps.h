#pragma once
// The steps every write-back of the pair takes on its opened set (r and
// --rebuild-tab): it refuses what it could not finish before anything
// changes, sets room aside for what grows, and changes the pair under the
// rollback journal (archive/Journal.h), through the handles the set holds.
#include <cstdint>
#include <optional>

#include "archive/Journal.h"
#include "archive/OpenSet.h"
#include "archive/PictureIndex.h"
#include "platform/Files.h"

// Everything the write-back changes must be writable before it changes
// anything: the PCK file (it holds the lock and takes the rollback), and the
// TAB file or the folder that a new one goes into. A TAB file that is there
// but could not be read is left alone: the index was built without it.
void CheckWritable(const OpenedSet& set);

// The TAB file's size now; none when the index was built without one.
std::optional<std::uint64_t> TabSizeOf(const OpenedSet& set);

// The journal that saves the PCK file from savedFrom to its end and the
// whole TAB file of tabSize bytes (none: there is none). A TAB file too long
// for a journal cannot be journaled (027 at write of the journal).
JournalHeader JournalFor(const OpenedSet& set, std::uint64_t savedFrom, std::optional<std::uint64_t> tabSize);

// Any write past the file-size limit fails, also inside a file already
// larger than it: each file is checked at the largest size it has on the
// way (largestPck none: the PCK file is not written).
void CheckSizeLimit(const OpenedSet& set, std::optional<std::uint64_t> largestPck, std::uint64_t largestTab,
                    const JournalHeader& journal);

// Room on the disk for a file that grows, set aside without changing what a
// read of it sees, so that a full disk stops the write-back before it starts.
void ReserveGrowth(FileHandle& file, std::uint64_t now, std::uint64_t largest);

// Writes update into the held TAB file, or into a new one (its folder entry
// flushed too) where the index was built without one.
void WriteTab(OpenedSet& set, const IndexUpdate& update);

// The TAB file the set holds, if any.
inline FileHandle* HeldTab(OpenedSet& set) { return set.Tab ? &*set.Tab : nullptr; }

// Writes the journal, runs change, and deletes the journal once change has
// brought the pair to the disk: from then on the change stands. Should change
// fail, the pair is put back from the journal and the failure travels on.
template <typename Change>
void UnderJournal(OpenedSet& set, const JournalHeader& journal, Change&& change) {
  WriteJournal(set.Journal, journal, set.Pck, HeldTab(set));
  try {
    change();
    RemoveJournal(set.Journal);
  } catch (...) {
    // The failure that stopped the write-back is the one to report. Should
    // the rollback fail too, the journal stays, and the next command puts
    // the pair back.
    try {
      RestoreFromJournal(set.Journal, set.Files, set.Pck, HeldTab(set));
    } catch (...) {
    }
    throw;
  }
}
