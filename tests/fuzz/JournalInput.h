#pragma once
// The journal of the journal harness's input, as the harness and its seeds
// lay it out: a form byte, then either the journal's bytes as they are
// (form 0) or its numbers and parts, to which the harness adds the header's
// magic and a checksum that holds (form 1), the lengths given relative to
// the PCK file's size so that many fall near it (form 2).
#include <cstdint>

#include "archive/Journal.h"
#include "fuzz/FuzzInput.h"
#include "platform/Checksum.h"

// A whole journal from its numbers and parts, with its checksum.
inline Bytes WholeJournalBytes(const JournalHeader& header, const Bytes& saved, const Bytes& tab) {
  Bytes journal = JournalHeaderBytes(header);
  journal.insert(journal.end(), saved.begin(), saved.end());
  journal.insert(journal.end(), tab.begin(), tab.end());
  AddNumber(journal, Crc32(0, journal), 4);
  return journal;
}

inline Bytes ReadJournalInput(FuzzInput& input, std::uint64_t pckSize) {
  const std::uint8_t form = input.Byte() % 3;
  if (form == 0) return input.Block();
  JournalHeader header;
  if (form == 1) {
    header.PckLength = input.Number(8);
    header.SavedFrom = input.Number(8);
  } else {
    header.PckLength = pckSize + static_cast<std::int32_t>(input.Number(4));
    header.SavedFrom = header.PckLength - static_cast<std::uint16_t>(input.Number(2));
  }
  const std::uint32_t tabLength = static_cast<std::uint32_t>(input.Number(4));
  if (tabLength != NoTabLength) header.TabLength = tabLength;
  const Bytes saved = input.Block();
  const Bytes tab = input.Block();
  return WholeJournalBytes(header, saved, tab);
}
