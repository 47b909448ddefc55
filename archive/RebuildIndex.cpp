/*
 * Merges the walk's pictures with the old TAB file's starts into one new list, in a single pass
 * over the PCK file. Blank pictures wait in walkedBlanks until the next picture that draws, or the
 * end of the file, closes their gap; splitGap then lists either the old starts in that gap or the
 * walk's. The last start finally decides the entry width.
 */
#include "archive/RebuildIndex.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "archive/CodeWalk.h"
#include "base/Failures.h"

PictureIndex RebuiltIndex(ByteSource& pck, const PictureIndex& old) {
  const std::uint64_t pckSize = old.Offsets.at(old.Count + 1);
  // Sorted and without duplicates, since a TAB file can list offsets in any order and the searches
  // below need them ascending.
  std::vector<std::uint64_t> oldStarts(old.Offsets.begin() + 1, old.Offsets.begin() + 1 + old.Count);
  std::sort(oldStarts.begin(), oldStarts.end());
  oldStarts.erase(std::unique(oldStarts.begin(), oldStarts.end()), oldStarts.end());
  const auto oldStartsAt = [&oldStarts](std::uint64_t offset) {
    return std::binary_search(oldStarts.begin(), oldStarts.end(), offset);
  };

  std::vector<std::uint64_t> starts;
  // The walk's blank pictures since the last picture that draws, which ends
  // its code at gapFrom.
  std::vector<std::uint64_t> walkedBlanks;
  std::optional<WalkedPicture> before;
  std::uint64_t gapFrom = 0;
  // The blank stretch up to gapTo, where the picture after (if any) starts.
  const auto splitGap = [&](std::uint64_t gapTo, const WalkedPicture* after) {
    // Takes old starts from gapFrom up to but not including gapTo, which the caller adds itself.
    // For a gap from 100 to 110 with old starts 100 and 104, the ranges 100-104 and 104-110 are
    // tested, and both starts stay if neither draws.
    const auto first = std::lower_bound(oldStarts.begin(), oldStarts.end(), gapFrom);
    const auto last = std::lower_bound(first, oldStarts.end(), gapTo);
    bool keepOld = (!before || oldStartsAt(before->Start)) && (!after || oldStartsAt(after->Start));
    for (auto at = first; keepOld && at != last; ++at)
      keepOld = !CodeDraws(pck, *at, at + 1 == last ? gapTo : *(at + 1));
    if (keepOld)
      starts.insert(starts.end(), first, last);
    else
      starts.insert(starts.end(), walkedBlanks.begin(), walkedBlanks.end());
    walkedBlanks.clear();
  };
  WalkCodes(pck, pckSize, [&](const WalkedPicture& picture) {
    if (!picture.Draws) {
      walkedBlanks.push_back(picture.Start);
      return;
    }
    splitGap(picture.Start, &picture);
    starts.push_back(picture.Start);
    before = picture;
    gapFrom = picture.CodeEnd;
  });
  splitGap(pckSize, nullptr);
  if (starts.empty()) starts.push_back(0);

  if (starts.back() > std::numeric_limits<std::uint32_t>::max())
    throw NumberedError{ErrorNumber::PckTooBigForTab, ""};
  PictureIndex index;
  index.Count = static_cast<std::uint32_t>(starts.size());
  index.Offsets.reserve(starts.size() + 2);
  index.Offsets.push_back(0);
  index.Offsets.insert(index.Offsets.end(), starts.begin(), starts.end());
  index.Offsets.push_back(pckSize);
  index.WideEntries = old.WideEntries || starts.back() > ShortOffsetLimit;
  index.LongEntries = index.WideEntries && pckSize > ShortOffsetLimit;
  return index;
}
