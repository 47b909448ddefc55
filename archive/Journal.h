#pragma once
// The rollback journal of a write-back: the bytes that a replacement or an
// append will overwrite, kept beside the PCK file from before the first byte
// of the pair changes until both files are changed and flushed. A write-back
// that fails puts the pair back from it; so does the next command, when the
// process was killed or the power went.
//
// Journal file layout (all numbers little-endian), named as the PCK file with
// "-journal" added (SPRITES.pck-journal):
//
//   8 bytes   "GLIMJRN1"
//   8 bytes   the PCK file's old length
//   8 bytes   the position the saved PCK bytes come from (the splice point;
//             for an append, the old length: nothing is saved)
//   4 bytes   the TAB file's old length, or 0xFFFFFFFF when there was none
//   the saved PCK bytes, from that position to the old end
//   the whole old TAB file
//   4 bytes   CRC-32 (zlib's) of every byte before it
//
// A journal whose checksum fails was cut off while it was written, before the
// pair changed: it is deleted and the pair left as it is.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/SpriteFiles.h"
#include "platform/Files.h"

struct JournalHeader {
  std::uint64_t PckLength = 0;
  std::uint64_t SavedFrom = 0;
  // None: there was no TAB file.
  std::optional<std::uint32_t> TabLength;
};

inline constexpr std::size_t JournalHeaderSize = 28;
// The TAB length that says there was no TAB file: a journal holds only TAB
// files shorter than that.
inline constexpr std::uint32_t NoTabLength = 0xFFFFFFFF;
inline constexpr std::size_t JournalChecksumSize = 4;

// The first JournalHeaderSize bytes of a journal.
std::vector<std::uint8_t> JournalHeaderBytes(const JournalHeader& header);
// The header at the start of a journal of journalSize bytes, when it is one
// whose parts add up to that size.
std::optional<JournalHeader> ParseJournalHeader(std::span<const std::uint8_t> bytes, std::uint64_t journalSize);
// The size of the journal of header, checksum included.
std::uint64_t JournalSize(const JournalHeader& header);

// The journal of a PCK file: beside the file its name leads to (links
// followed), under that file's own name with "-journal" added, spelled
// exactly so: another spelling is another set's journal.
std::string JournalName(const std::string& pckName);

// The longest TAB file a PCK file of pckSize bytes can need: a 4-byte entry
// for each of its bytes, and one more.
std::uint64_t LargestTabFor(std::uint64_t pckSize);

// A whole journal fits the set it lies beside only when putting it back
// could be what a write-back of that set undoes: its PCK length within
// JournalReach of the PCK file's size now, or above it by no more than the
// bytes the journal itself carries back (a picture cut out of the file),
// and its TAB part at most 4 bytes longer than the TAB file now (tabSize
// none: there is none), or, where it says there was no TAB file, a TAB file
// of at most 4 bytes (the one the write-back created). A journal that saves
// no byte of the PCK file and was made for it at its size now only gives the
// TAB file back (a --rebuild-tab's): its TAB part, or the TAB file now where
// it says there was none, may be as long as LargestTabFor the PCK file. A
// journal that fits nowhere near (a crafted one) would empty the set or grow
// it without end.
inline constexpr std::uint64_t JournalReach = 65536;
bool JournalFits(const JournalHeader& header, std::uint64_t pckSize, std::optional<std::uint64_t> tabSize);

// What lies where a set's journal belongs.
enum class JournalFinding : std::uint8_t {
  None,     // nothing
  Broken,   // a journal that is not whole: cut off before the pair changed
  Foreign,  // anything that does not fit the set: not a regular file, another user's, numbers that do not fit
  Fits,     // a whole journal that fits: to be put back
};
// Looks at what stands under journal, the PCK file open as pck, and the TAB
// file of files as it is now; changes nothing.
JournalFinding ExamineJournal(const std::string& journal, FileHandle& pck, const SpriteFiles& files);

// Saves what the header names of the pair as it stands (the PCK file open as
// pck, the TAB file as tab when there is one) into a new journal under its
// name, with the PCK file's permission bits, and flushes it and its folder.
// A journal that cannot be written whole is deleted; a name that stands
// already is never written through nor deleted.
void WriteJournal(const std::string& journal, const JournalHeader& header, FileHandle& pck, FileHandle* tab);

// Deletes the journal of a write-back whose pair is changed and flushed.
// From then on the change stands: a failure to bring the folder's entry to
// the disk is not one of the write-back's.
void RemoveJournal(const std::string& journal);

// Puts the pair back as the whole journal holds it (the PCK file through
// pck, open for writing; the TAB file through tab when it is held, else by
// its name) and deletes the journal; true when it did. A journal that is not
// whole is deleted, the pair left as it is.
bool RestoreFromJournal(const std::string& journal, const SpriteFiles& files, FileHandle& pck, FileHandle* tab);
