#include "archive/ReplacePicture.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "archive/PictureCode.h"
#include "archive/Splice.h"
#include "archive/WriteBackSteps.h"
#include "base/Failures.h"
#include "base/Text.h"
#include "platform/Files.h"

namespace {

// The largest offset a TAB file holds: 16 bits in 2-byte entries (and in a
// new file, which gets them), 32 bits in 4-byte entries.
std::uint64_t EntryLimit(const PictureIndex& index) {
  return index.WideEntries ? std::numeric_limits<std::uint32_t>::max() : ShortOffsetLimit;
}

void CheckEntryFits(const PictureIndex& index, std::uint64_t offset) {
  if (offset > EntryLimit(index)) throw NumberedError{ErrorNumber::PckTooBigForTab, ""};
}

// The splice at picture number moves every byte after that picture's start
// and shifts the offsets of the pictures from number on. So a lower-numbered
// picture must start at or before it (its offset is not shifted), and the
// ranges of the pictures that move must run forwards and end within the PCK
// file, or the splice would work with a wrapped length.
void CheckRanges(const PictureIndex& index, std::uint64_t pckSize, std::uint32_t number) {
  const auto& offsets = index.Offsets;
  for (std::uint32_t k = 1; k <= index.Count; ++k) {
    const bool sound = k < number ? offsets[k] <= offsets[number]
                                  : offsets[k] <= offsets[k + 1] && offsets[k + 1] <= pckSize;
    if (!sound) throw NumberedError{ErrorNumber::PictureDamaged, NumberText(k)};
  }
}

// What the write-back does to the pair, worked out before anything changes.
struct WriteBack {
  // Where the new code goes: the start of the old picture, or the end of the
  // PCK file for an append.
  std::uint64_t Start = 0;
  // How many bytes the splice at Start adds (or removes, when negative); an
  // append moves nothing and writes after the last byte.
  std::int64_t Shift = 0;
  // The TAB file's size now; none when there is no TAB file.
  std::optional<std::uint64_t> TabSize;
  IndexUpdate Tab;
  // The index once the picture is written.
  PictureIndex After;
};

WriteBack PlanAppend(const PictureIndex& index, std::uint64_t pckSize, std::uint64_t codeSize,
                     std::optional<std::uint64_t> tabSize) {
  // The new picture starts where the PCK file ends.
  CheckEntryFits(index, pckSize);
  WriteBack plan{pckSize, 0, tabSize, AppendedEntry(index, tabSize.value_or(0), static_cast<std::uint32_t>(pckSize)),
                 index};
  // An empty PCK file's picture 1 is empty: the new picture takes its place.
  PictureIndex& after = plan.After;
  after.Count = pckSize == 0 ? 1 : index.Count + 1;
  after.Offsets.resize(after.Count + 2);
  after.Offsets[after.Count] = pckSize;
  after.Offsets[after.Count + 1] = pckSize + codeSize;
  after.IndexMissing = false;
  return plan;
}

WriteBack PlanReplacement(const PictureIndex& index, std::uint64_t pckSize, std::uint32_t number,
                          std::uint64_t codeSize, std::optional<std::uint64_t> tabSize) {
  CheckRanges(index, pckSize, number);
  WriteBack plan{index.Offsets[number], 0, tabSize, {}, index};
  plan.Shift = static_cast<std::int64_t>(codeSize) -
               static_cast<std::int64_t>(index.Offsets[number + 1] - index.Offsets[number]);
  // Ranges that run forwards keep every shifted offset above the start.
  for (std::uint32_t k = number + 1; k <= index.Count + 1; ++k) {
    const std::uint64_t shifted = index.Offsets[k] + plan.Shift;
    if (k <= index.Count) CheckEntryFits(index, shifted);
    plan.After.Offsets[k] = shifted;
  }
  plan.Tab = SavedIndex(plan.After);
  return plan;
}

// The PCK file grows to its new length before any block moves (the splice)
// or before the code goes after its end (an append).
std::uint64_t LargestPckSize(const WriteBack& plan, std::uint64_t pckSize, std::uint64_t codeSize) {
  return std::max({pckSize, pckSize + std::max<std::int64_t>(plan.Shift, 0), plan.Start + codeSize});
}

// The PCK file changes first and the TAB file last, so the TAB file is
// rewritten only once the pictures stand where it says.
void ChangePair(OpenedSet& set, const WriteBack& plan, const PictureCode& code) {
  if (plan.Shift > 0) InsertBytes(set.Pck, plan.Start, static_cast<std::uint64_t>(plan.Shift));
  if (plan.Shift < 0) RemoveBytes(set.Pck, plan.Start, static_cast<std::uint64_t>(-plan.Shift));
  WriteBytesAt(set.Pck, plan.Start, code);
  FlushFile(set.Pck);
  WriteTab(set, plan.Tab);
}

}  // namespace

PictureIndex ReplacePicture(OpenedSet& set, std::uint32_t number, const Canvas& canvas) {
  const PictureIndex& index = set.Index;
  if (number == 0) throw NumberedError{ErrorNumber::NumberNotFound, NumberText(number)};
  const PictureCode code = EncodePicture(canvas);
  const std::optional<std::uint64_t> tabSize = TabSizeOf(set);
  const WriteBack plan = number > index.Count ? PlanAppend(index, set.PckSize, code.size(), tabSize)
                                              : PlanReplacement(index, set.PckSize, number, code.size(), tabSize);
  CheckWritable(set);
  const std::uint64_t largestPck = LargestPckSize(plan, set.PckSize, code.size());
  const JournalHeader journal = JournalFor(set, plan.Start, plan.TabSize);
  CheckSizeLimit(set, largestPck, std::max(plan.TabSize.value_or(0), plan.Tab.Length()), journal);
  ReserveGrowth(set.Pck, set.PckSize, largestPck);
  if (tabSize) ReserveGrowth(*set.Tab, *tabSize, plan.Tab.Length());

  UnderJournal(set, journal, [&] { ChangePair(set, plan, code); });
  return plan.After;
}
