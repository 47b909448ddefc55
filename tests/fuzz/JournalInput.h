#pragma once
// The journal of the journal harness's input, as the harness and its seeds
// lay it out: a form byte, then either the journal's bytes as they are
// (form 0) or its numbers and parts, to which the harness adds the header's
// magic and a checksum that holds: a journal of the first layout with its
// numbers as given (form 1) or with its lengths given relative to the PCK
// file's size so that many fall near it (form 2), or one of the second
// layout, its lengths relative too and, when a byte says so, with the
// checksum of the untouched PCK bytes worked out over the PCK file (form 3).
#include <algorithm>
#include <cstdint>

#include "archive/Journal.h"
#include "base/ByteSource.h"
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

inline Bytes ReadJournalInput(FuzzInput& input, const Bytes& pck) {
  const std::uint8_t form = input.Byte() % 4;
  if (form == 0) return input.Block();
  JournalHeader header;
  header.Version = form == 3 ? 2 : 1;
  if (form == 1) {
    header.PckLength = input.Number(8);
    header.SavedFrom = input.Number(8);
  } else {
    header.PckLength = pck.size() + static_cast<std::int32_t>(input.Number(4));
    header.SavedFrom = header.PckLength - static_cast<std::uint16_t>(input.Number(2));
  }
  const std::uint32_t tabLength = static_cast<std::uint32_t>(input.Number(4));
  if (tabLength != NoTabLength) header.TabLength = tabLength;
  if (form == 3) {
    header.NewPckLength = pck.size() + static_cast<std::int32_t>(input.Number(4));
    const std::uint32_t newTabLength = static_cast<std::uint32_t>(input.Number(4));
    if (newTabLength != NoTabLength) header.NewTabLength = newTabLength;
    header.TabSavedFrom =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(input.Number(4), header.TabLength.value_or(0)));
    if (input.Byte() % 2 == 0 && header.SavedFrom <= pck.size()) {
      MemorySource source(pck, "S.pck");
      header.UntouchedCrc = UntouchedChecksum(source, header.SavedFrom);
    } else {
      header.UntouchedCrc = static_cast<std::uint32_t>(input.Number(4));
    }
  }
  const Bytes saved = input.Block();
  const Bytes tab = input.Block();
  return WholeJournalBytes(header, saved, tab);
}
