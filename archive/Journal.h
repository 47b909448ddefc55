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

std::string JournalName(const SpriteFiles& files);

// Saves what the header names of the pair as it stands into the journal and
// flushes it and its folder. A journal that cannot be written is deleted.
void WriteJournal(const SpriteFiles& files, const JournalHeader& header);

// Deletes the journal of a write-back whose pair is changed and flushed.
void RemoveJournal(const SpriteFiles& files);

// Puts the pair back as a whole journal beside the PCK file holds it, and
// deletes the journal; true when it did. A journal that is not whole is
// deleted. Nothing happens without a journal or without the PCK file.
bool RestoreFromJournal(const SpriteFiles& files);
