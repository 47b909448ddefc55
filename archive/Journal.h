#pragma once
// The rollback journal of a write-back: the bytes of the pair that the
// change will overwrite, kept beside the PCK file from before the first byte
// of the pair changes until both files are changed and flushed. A write-back
// that fails puts the pair back from it; so does the next command, when the
// process was killed or the power went.
//
// Journal file layout (all numbers little-endian), named as the PCK file with
// "-journal" added (SPRITES.pck-journal):
//
//   8 bytes   "GLIMJRN2"
//   8 bytes   the PCK file's old length
//   8 bytes   the position the saved PCK bytes come from (the first byte the
//             change touches; for an append, the old length)
//   4 bytes   the TAB file's old length, or 0xFFFFFFFF when there was none
//   8 bytes   the PCK file's length after the change
//   4 bytes   the TAB file's length after the change, or 0xFFFFFFFF for none
//   4 bytes   the position the saved TAB bytes come from (the first byte the
//             change writes, within both lengths; the old length where the
//             TAB file stays as it is, 0 where there was none)
//   4 bytes   CRC-32 (zlib's) of the PCK bytes before the position that the
//             change never touches: all of them up to 64 KiB, else the first
//             and the last 32 KiB before the position
//   the saved PCK bytes, from their position on: up to the old end, or,
//             where the PCK file keeps its length, as far as the change
//             writes (their count is what the journal's size leaves)
//   the saved TAB bytes, from their position to the old end
//   4 bytes   CRC-32 of every byte before it
//
// Putting the pair back writes the saved PCK bytes at their position, cuts
// the PCK file at its old length, writes the saved TAB bytes at theirs and
// cuts the TAB file at its old length (or deletes it where there was none):
// what the journal holds, so a put-back cut off and done again ends alike.
//
// The first layout, "GLIMJRN1", which earlier versions wrote, has only the
// first four numbers, the saved PCK bytes up to the old end, the whole old
// TAB file and the checksum (32 bytes more than the bytes it saves).
//
// A journal whose checksum fails was cut off while it was written, before the
// pair changed: it is deleted and the pair left as it is.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/SpriteFiles.h"
#include "base/ByteSource.h"
#include "platform/Files.h"

struct JournalHeader {
  // 2 for GLIMJRN2, 1 for the first layout.
  int Version = 2;
  std::uint64_t PckLength = 0;
  std::uint64_t SavedFrom = 0;
  // How many PCK bytes are saved from SavedFrom on (the first layout: up to
  // the old length).
  std::uint64_t SavedLength = 0;
  // None: there was no TAB file.
  std::optional<std::uint32_t> TabLength;
  // The second layout's: the TAB bytes saved from here to TabLength (the
  // first layout saves the whole TAB file), the lengths after the change,
  // and the checksum of the PCK bytes the change never touches.
  std::uint32_t TabSavedFrom = 0;
  std::uint64_t NewPckLength = 0;
  std::optional<std::uint32_t> NewTabLength;
  std::uint32_t UntouchedCrc = 0;
};

// The header's size in either layout; the largest, which ParseJournalHeader
// may need.
std::size_t JournalHeaderSize(int version);
inline constexpr std::size_t LargestJournalHeaderSize = 48;
// The TAB length that says there was no TAB file: a journal holds only TAB
// files shorter than that.
inline constexpr std::uint32_t NoTabLength = 0xFFFFFFFF;
inline constexpr std::size_t JournalChecksumSize = 4;

// The header's bytes, in the layout of its version.
std::vector<std::uint8_t> JournalHeaderBytes(const JournalHeader& header);
// The header at the start of a journal of journalSize bytes (bytes: its
// first bytes, as many as there are up to LargestJournalHeaderSize), when it
// is one whose parts add up to that size.
std::optional<JournalHeader> ParseJournalHeader(std::span<const std::uint8_t> bytes, std::uint64_t journalSize);
// How many TAB bytes the journal saves.
std::uint64_t SavedTabLength(const JournalHeader& header);
// The size of the journal of header, checksum included.
std::uint64_t JournalSize(const JournalHeader& header);

// The journal of a PCK file: beside the file its name leads to (links
// followed), under that file's own name with "-journal" added, spelled
// exactly so: another spelling is another set's journal.
std::string JournalName(const std::string& pckName);

// The longest TAB file a PCK file of pckSize bytes can need: a 4-byte entry
// for each of its bytes, and one more.
std::uint64_t LargestTabFor(std::uint64_t pckSize);

// The checksum of the PCK bytes before position that a write-back from
// position on never touches, as the second layout records it.
std::uint32_t UntouchedChecksum(ByteSource& pck, std::uint64_t position);

// The pair as a journal finds it.
struct PairNow {
  std::uint64_t PckSize = 0;
  // None: there is no TAB file.
  std::optional<std::uint64_t> TabSize;
  // UntouchedChecksum of the PCK file at the journal's position (the second
  // layout's; where that position lies past the PCK file's end, anything).
  std::uint32_t UntouchedCrc = 0;
};

// A whole journal fits the set it lies beside only when putting it back is
// undoing a write-back of that very pair, cut off on its way.
// - The second layout records where the change leads: the PCK file's length
//   now lies between its old and new lengths; the TAB file now is absent
//   where there was none before, or its length lies between its old (0 where
//   there was none) and new lengths; and the PCK bytes before the position,
//   which the change never touches, still have their checksum.
// - The first layout is judged by its numbers alone: its PCK length within
//   JournalReach of the PCK file's size now, or above it where the journal
//   carries back the bytes from the size now on (a picture cut out of the
//   file); its TAB part at most 4 bytes longer than the TAB file now; where
//   it says there was no TAB file, a TAB file of at most 4 bytes (the one the
//   write-back created). A journal that saves no byte of the PCK file and
//   was made for it at its size now only gives the TAB file back (a
//   --rebuild-tab's): its TAB part may be as long as LargestTabFor the PCK
//   file.
// A journal that fits nowhere near (a crafted one, or one of another set
// copied in under the name) would empty the set or grow it without end.
inline constexpr std::uint64_t JournalReach = 65536;
bool JournalFits(const JournalHeader& header, const PairNow& now);

// What lies where a set's journal belongs.
struct JournalFinding {
  enum class Kind : std::uint8_t {
    None,     // nothing
    Broken,   // a journal that is not whole: cut off before the pair changed
    Foreign,  // anything that does not fit the set: not a regular file, another user's, numbers that do not fit
    Fits,     // a whole journal that fits: to be put back
  };
  Kind What = Kind::None;
  // A journal that fits or is not whole, still open as it was examined: it
  // is put back (or deleted) through this very handle, whatever stands under
  // its name meanwhile.
  std::optional<FileHandle> File;
  JournalHeader Header;
};
// Looks at what stands under journal, the PCK file open as pck, and the TAB
// file of files as it is now; changes nothing. The numbers are looked at
// before the checksum is worked out, so that a journal of another set is
// never read through.
JournalFinding ExamineJournal(const std::string& journal, FileHandle& pck, const SpriteFiles& files);

// Saves what the header names of the pair as it stands (the PCK bytes from
// pck, the TAB bytes from tab, which holds the TAB file's bytes from its
// start) into a new journal under its name, with the PCK file's permission
// bits, and flushes it and its folder. A journal that cannot be written
// whole is deleted; a name that stands already is never written through nor
// deleted. Returns the journal, open: the rollback reads it back through it.
FileHandle WriteJournal(const std::string& journal, const JournalHeader& header, FileHandle& pck, ByteSource* tab);

// Deletes the journal of a write-back whose pair is changed and flushed,
// while it is the one written (another file under its name is left alone).
// From then on the change stands: a failure to bring the folder's entry to
// the disk is not one of the write-back's.
void RemoveJournal(const std::string& journal, FileHandle& written);

// Puts the pair back as the whole journal found holds it (the PCK file
// through pck, open for writing; the TAB file through tab when it is held,
// else by its name), then deletes the journal while it stands under its
// name. Growing the PCK file back, it first sets the room aside, and cuts
// the file back to the length it had should that or a write fail.
void PutPairBack(JournalFinding& found, const std::string& journal, const SpriteFiles& files, FileHandle& pck,
                 FileHandle* tab);

// A write-back's own rollback: the journal it wrote and holds open as
// written, put back as PutPairBack does, when it is whole; true when it was.
bool RestoreFromJournal(FileHandle& written, const std::string& journal, const SpriteFiles& files, FileHandle& pck,
                        FileHandle* tab);
