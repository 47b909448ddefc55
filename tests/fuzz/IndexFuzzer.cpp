// The index read from any TAB file, for a PCK file of any size up to 1 TB:
// it agrees with a plain reading of the whole TAB file at once, and the TAB
// file written from it reads back as the same index.
#include <cstdint>

#include "archive/PictureIndex.h"
#include "base/LittleEndian.h"
#include "fuzz/Check.h"
#include "fuzz/FuzzInput.h"

namespace {

// The TAB file read as its layout says, all at once: a zero word after the
// first marks 4-byte entries, read as 32 bits for a PCK file over 65,535
// bytes; zero entries after the first are dropped.
std::vector<std::uint64_t> PlainOffsets(const Bytes& tab, std::uint64_t pckSize, bool& wide) {
  wide = false;
  for (std::size_t w = 1; w < tab.size() / 2; ++w) wide = wide || ReadWord(tab, 2 * w) == 0;
  const std::size_t unit = wide && pckSize > 65535 ? 4 : 2;
  std::vector<std::uint64_t> offsets = {0, 0};
  for (std::size_t e = 1; e < tab.size() / unit; ++e) {
    const std::uint32_t offset = unit == 4 ? ReadDword(tab, 4 * e) : ReadWord(tab, 2 * e);
    if (offset != 0) offsets.push_back(offset);
  }
  offsets.push_back(pckSize);
  return offsets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  const std::uint64_t pckSize = input.Number(5);
  // A short input stands for a long TAB file too: repeated, it passes the
  // pieces in which the file is read.
  const unsigned repeats = input.Byte() % 4 == 0 ? 40 : 1;
  const Bytes once = input.Rest();
  Bytes tab;
  for (unsigned r = 0; r < repeats && tab.size() < 200000; ++r) tab.insert(tab.end(), once.begin(), once.end());

  const PictureIndex index = ParseIndex(tab, pckSize);
  bool wide = false;
  const std::vector<std::uint64_t> plain = PlainOffsets(tab, pckSize, wide);
  Check(index.Offsets == plain, "the index lists the offsets of a plain reading");
  Check(index.Count >= 1 && index.Offsets.size() == index.Count + 2u, "the index has a count and an end");
  Check(index.WideEntries == wide && index.LongEntries == (wide && pckSize > 65535), "the entry width as read");
  Check(!index.IndexMissing, "a TAB file was read");

  const PictureIndex again = ParseIndex(IndexBytes(index), pckSize);
  Check(again.Offsets == index.Offsets, "the TAB file written from the index reads back as the same offsets");
  Check(again.WideEntries == index.WideEntries, "the TAB file written keeps its entry width");
  return 0;
}
