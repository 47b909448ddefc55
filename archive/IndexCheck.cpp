#include "archive/IndexCheck.h"

#include <algorithm>
#include <map>

#include "archive/CodeWalk.h"

namespace {

struct Range {
  std::uint64_t Start = 0;
  std::uint64_t End = 0;
  std::uint32_t Number = 0;
  bool operator<(const Range& other) const {
    return Start != other.Start ? Start < other.Start : Number < other.Number;
  }
};

// A picture gets the first fault found; one line says why it is held.
void Hold(std::map<std::uint32_t, PictureFault>& faults, const Range& range, PictureFaultKind kind,
          std::uint64_t other = 0) {
  faults.try_emplace(range.Number, PictureFault{range.Number, kind, range.Start, range.End, other});
}

}  // namespace

IndexCheck CheckIndex(ByteSource& pck, const PictureIndex& index) {
  const std::vector<std::uint64_t>& offsets = index.Offsets;
  const std::uint64_t pckSize = offsets.at(index.Count + 1);
  std::map<std::uint32_t, PictureFault> faults;

  // The sound ranges that hold bytes, and those of them whose bytes draw. A
  // range that overlaps one before it (the offsets fell back in between, so
  // the TAB file fails already) is not read for pixels: every byte is read
  // for one range at most, however the offsets run.
  std::vector<Range> ranges;
  std::vector<Range> drawing;
  std::uint64_t readUpTo = 0;
  for (std::uint32_t k = 1; k <= index.Count; ++k) {
    const Range range{offsets[k], offsets[k + 1], k};
    if (k > 1 && range.Start < offsets[k - 1])
      Hold(faults, range, PictureFaultKind::StartsBeforePrevious, offsets[k - 1]);
    else if (range.End > pckSize)
      Hold(faults, range, PictureFaultKind::EndsPastFile, pckSize);
    else if (range.End < range.Start)
      Hold(faults, range, PictureFaultKind::EndsBeforeStart);
    else if (range.Start < range.End) {
      ranges.push_back(range);
      if (range.Start >= readUpTo && CodeDraws(pck, range.Start, range.End)) drawing.push_back(range);
      readUpTo = std::max(readUpTo, range.End);
    }
  }
  std::sort(ranges.begin(), ranges.end());
  std::sort(drawing.begin(), drawing.end());

  IndexCheck check;
  std::size_t nextDrawing = 0;
  std::size_t nextRange = 0;
  // The ranges that start before the walk's picture and may hold it, by end.
  std::multimap<std::uint64_t, Range> open;
  WalkCodes(pck, pckSize, [&](const WalkedPicture& picture) {
    ++check.WalkedPictures;
    // The pictures of the TAB file that draw and start within this one.
    for (; nextDrawing < drawing.size() && drawing[nextDrawing].Start < picture.End; ++nextDrawing) {
      const Range& range = drawing[nextDrawing];
      if (range.Start != picture.Start)
        Hold(faults, range, PictureFaultKind::StartsInsidePicture, picture.Start);
      else if (!picture.Draws)
        Hold(faults, range, PictureFaultKind::StartsWithBlank);
    }
    if (!picture.Draws) return;
    for (; nextRange < ranges.size() && ranges[nextRange].Start < picture.Start; ++nextRange)
      open.emplace(ranges[nextRange].End, ranges[nextRange]);
    open.erase(open.begin(), open.upper_bound(picture.Start));
    for (const auto& [end, range] : open) Hold(faults, range, PictureFaultKind::RunsOverPicture, picture.Start);
    open.clear();
    for (; nextRange < ranges.size() && ranges[nextRange].Start == picture.Start; ++nextRange) {
      const Range& range = ranges[nextRange];
      if (picture.CodeEnd > range.End) Hold(faults, range, PictureFaultKind::CodeRunsPastEnd, picture.CodeEnd);
      open.emplace(range.End, range);
    }
  });
  for (const auto& [number, fault] : faults) check.Faults.push_back(fault);
  return check;
}
