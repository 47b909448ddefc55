#include "archive/WriteBackPlan.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "base/Failures.h"
#include "base/LittleEndian.h"
#include "base/Text.h"
#include "platform/Files.h"

namespace {

// The largest offset a TAB file holds: 16 bits in 2-byte entries (and in a
// new file, which gets them), 32 bits in 4-byte entries.
std::uint64_t EntryLimit(const PictureIndex& index) {
  return index.WideEntries ? std::numeric_limits<std::uint32_t>::max() : ShortOffsetLimit;
}

// Every entry a TAB file of after lists must fit its width.
void CheckEntriesFit(const PictureIndex& after) {
  for (std::uint32_t k = 1; k <= after.Count; ++k)
    if (after.Offsets[k] > EntryLimit(after)) throw NumberedError{ErrorNumber::PckTooBigForTab, ""};
}

// The splice from picture first on moves every byte after that picture's
// start and shifts the offsets of the pictures from first on. So a
// lower-numbered picture must start at or before it (its offset is not
// shifted), and the ranges of the pictures that move must run forwards and
// end within the PCK file, or the splice would work with a wrapped length.
void CheckRanges(const PictureIndex& index, std::uint64_t pckSize, std::uint32_t first) {
  const auto& offsets = index.Offsets;
  for (std::uint32_t k = 1; k <= index.Count; ++k) {
    const bool sound =
        k < first ? offsets[k] <= offsets[first] : offsets[k] <= offsets[k + 1] && offsets[k + 1] <= pckSize;
    if (!sound) throw NumberedError{ErrorNumber::PictureDamaged, NumberText(k)};
  }
}

void AddShortEntry(std::vector<std::uint8_t>& bytes, std::uint64_t offset) {
  bytes.resize(bytes.size() + 2);
  PutWord(bytes, bytes.size() - 2, static_cast<std::uint16_t>(offset));
}

// The TAB file's change for the index after: none where no entry it holds
// moves; the appended entries after the last whole word of a TAB file of
// 2-byte entries, over any stray byte (a file too short to hold the first
// entry gets the entry 0 first); else (and always with anew) the whole file
// anew.
std::optional<IndexUpdate> TabChange(const OpenedSet& set, const PictureIndex& after, bool anew) {
  const PictureIndex& before = set.Index;
  bool moved = after.Count < before.Count;
  for (std::uint32_t k = 1; k <= before.Count && !moved; ++k) moved = after.Offsets[k] != before.Offsets[k];
  const bool appended = after.Count > before.Count;
  if (anew || before.IndexMissing || moved || (appended && before.WideEntries)) return SavedIndex(after);
  if (!appended) return std::nullopt;
  const std::uint64_t tabSize = set.Tab->Size;
  IndexUpdate update;
  if (tabSize < 2)
    AddShortEntry(update.Bytes, 0);
  else
    update.Position = tabSize / 2 * 2;
  for (std::uint32_t k = before.Count + 1; k <= after.Count; ++k) AddShortEntry(update.Bytes, after.Offsets[k]);
  return update;
}

// Bytes of the PCK file that a splice carries along unchanged.
void AddStoredBytes(OpenedSet& set, std::uint64_t from, std::uint64_t to, std::vector<std::uint8_t>& bytes) {
  const std::size_t at = bytes.size();
  bytes.resize(at + static_cast<std::size_t>(to - from));
  ReadBytesAt(set.Pck, from, std::span(bytes).subspan(at));
}

}  // namespace

std::uint64_t PckLengthAfter(const WriteBackPlan& plan) { return plan.After.Offsets.back(); }

std::optional<std::uint64_t> TabLengthAfter(const OpenedSet& set, const WriteBackPlan& plan) {
  if (plan.Tab) return plan.Tab->Length();
  if (set.Tab && set.Tab->File) return set.Tab->Size;
  return std::nullopt;
}

WriteBackPlan PlanPictures(OpenedSet& set, std::span<const PictureChange> changes) {
  const PictureIndex& index = set.Index;
  const std::uint64_t pckSize = PckSizeOf(set);
  std::uint32_t replaced = 0;
  std::uint32_t last = 0;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (changes[i].Number == 0 || (i > 0 && changes[i].Number <= changes[i - 1].Number))
      throw std::invalid_argument("PlanPictures: picture numbers from 1, rising, each once");
    if (changes[i].Number <= index.Count) {
      last = changes[i].Number;
      ++replaced;
    }
  }
  const std::size_t appended = changes.size() - replaced;
  // An empty PCK file's picture 1 is empty: the first picture appended takes
  // its place, since an index cannot list an empty first picture before
  // another.
  const bool intoEmpty = pckSize == 0 && replaced == 0 && appended > 0;
  const std::uint32_t first = replaced > 0 ? changes.front().Number : intoEmpty ? 1 : index.Count + 1;
  if (replaced > 0) CheckRanges(index, pckSize, first);

  WriteBackPlan plan;
  PckSplice& splice = plan.Pck;
  std::vector<std::uint64_t> offsets(index.Offsets.begin(), index.Offsets.begin() + first);
  splice.From = first <= index.Count ? index.Offsets[first] : pckSize;
  // The splice runs through the last picture replaced, or through the last
  // picture there is where pictures are appended after it.
  const std::uint32_t through = intoEmpty ? 0 : appended > 0 ? index.Count : last;
  std::size_t next = 0;
  for (std::uint32_t k = first; k <= through; ++k) {
    offsets.push_back(splice.From + splice.Bytes.size());
    if (next < replaced && changes[next].Number == k) {
      const PictureCode& code = changes[next++].Code;
      splice.Bytes.insert(splice.Bytes.end(), code.begin(), code.end());
    } else {
      AddStoredBytes(set, index.Offsets[k], index.Offsets[k + 1], splice.Bytes);
    }
  }
  splice.To = through < first ? splice.From : appended > 0 ? pckSize : index.Offsets[through + 1];
  for (; next < changes.size(); ++next) {
    offsets.push_back(splice.From + splice.Bytes.size());
    splice.Bytes.insert(splice.Bytes.end(), changes[next].Code.begin(), changes[next].Code.end());
  }
  // The pictures after the splice, and the end, move with it.
  const auto shift = static_cast<std::uint64_t>(splice.Shift());
  if (appended == 0)
    for (std::uint32_t k = through + 1; k <= index.Count + 1; ++k) offsets.push_back(index.Offsets[k] + shift);
  else
    offsets.push_back(splice.From + splice.Bytes.size());

  PictureIndex& after = plan.After;
  after = index;
  after.IndexMissing = false;
  after.Offsets = std::move(offsets);
  after.Count = static_cast<std::uint32_t>(after.Offsets.size() - 2);
  plan.Tab = TabChange(set, after, intoEmpty);
  if (plan.Tab) CheckEntriesFit(after);
  return plan;
}
