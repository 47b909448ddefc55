#pragma once
// The steps every write-back of the pair takes: it refuses what it could not
// finish before anything changes, sets room aside for what grows, and
// changes the pair under the rollback journal (archive/Journal.h).
#include <cstdint>
#include <optional>
#include <string>

#include "archive/Journal.h"
#include "archive/PictureIndex.h"
#include "archive/SpriteFiles.h"

// Everything the write-back changes must be writable before it changes
// anything: the PCK file, and the TAB file or the folder that a new one goes
// into. A TAB file that is there but could not be read is left alone: the
// index was built without it.
void CheckWritable(const SpriteFiles& files, const PictureIndex& index);

// The TAB file's size now; none when the index was built without one.
std::optional<std::uint64_t> TabSize(const SpriteFiles& files, const PictureIndex& index);

// Any write past the file-size limit fails, also inside a file already
// larger than it: a file is checked at the largest size it has on the way.
void CheckSizeLimit(const std::string& name, std::uint64_t largest);

// Room on the disk for a file that grows, set aside without changing what a
// read of it sees, so that a full disk stops the write-back before it starts.
void ReserveGrowth(const std::string& name, std::uint64_t now, std::uint64_t largest);

// The journal that saves the PCK file from savedFrom to its end and the
// whole TAB file of tabSize bytes (none: there is none). A TAB file too long
// for a journal cannot be journaled (027 at write of the journal).
JournalHeader JournalFor(const SpriteFiles& files, std::uint64_t pckSize, std::uint64_t savedFrom,
                         std::optional<std::uint64_t> tabSize);

// Writes the journal, runs change, and deletes the journal once change has
// brought the pair to the disk. Should change fail, the pair is put back from
// the journal and the failure travels on.
template <typename Change>
void UnderJournal(const SpriteFiles& files, const JournalHeader& journal, Change&& change) {
  WriteJournal(files, journal);
  try {
    change();
    RemoveJournal(files);
  } catch (...) {
    // The failure that stopped the write-back is the one to report. Should
    // the rollback fail too, the journal stays, and the next command puts
    // the pair back.
    try {
      RestoreFromJournal(files);
    } catch (...) {
    }
    throw;
  }
}
