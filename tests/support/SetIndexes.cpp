/*
 * Builds a picture index from a list of starts, and joins byte pieces into one file's bytes.
 */
#include "support/SetIndexes.h"

PictureIndex IndexOfStarts(const std::vector<std::uint64_t>& starts, std::uint64_t pckSize) {
  PictureIndex index;
  index.Count = static_cast<std::uint32_t>(starts.size());
  // The leading 0 fills place 0, as pictures count from 1. Starts {0, 66} with size 132 give {0,
  // 0, 66, 132}, so picture 2 runs from 66 to 132.
  index.Offsets = {0};
  index.Offsets.insert(index.Offsets.end(), starts.begin(), starts.end());
  index.Offsets.push_back(pckSize);
  return index;
}

Bytes Join(std::initializer_list<Bytes> pieces) {
  Bytes joined;
  for (const Bytes& piece : pieces) joined.insert(joined.end(), piece.begin(), piece.end());
  return joined;
}
