// The walk of any PCK bytes, read in pieces: it ends; its pictures rise from
// the start of the file without a gap to its end, each as a plain reading of
// the walk's rules, byte by byte, finds it. The check of any TAB file against
// those bytes ends too, and a TAB file rebuilt from the walk, whatever the
// old one held, describes the PCK file and reads back as written.
#include <cstdint>
#include <vector>

#include "archive/CodeWalk.h"
#include "archive/IndexCheck.h"
#include "archive/RebuildIndex.h"
#include "fuzz/Check.h"
#include "fuzz/FuzzInput.h"

namespace {

// The rules of the walk, byte by byte over the whole file at once.
std::vector<WalkedPicture> PlainWalkOfCodes(const Bytes& pck) {
  std::vector<WalkedPicture> pictures;
  std::size_t at = 0;
  while (at < pck.size()) {
    WalkedPicture picture{at, 0, 0, false};
    if (pck[at] == 255) {
      picture.CodeEnd = picture.End = ++at;
      pictures.push_back(picture);
      continue;
    }
    ++at;  // the row count
    bool ended = false;
    while (at < pck.size() && !ended) {
      const std::uint8_t byte = pck[at++];
      if (byte == 254)
        ++at;  // its count, whatever it is
      else if (byte == 255)
        ended = true;
      else
        picture.Draws = true;
    }
    if (at > pck.size()) at = pck.size();
    picture.CodeEnd = at;
    if (ended && (at - picture.Start) % 2 == 1 && at < pck.size() && pck[at] == 255) ++at;
    picture.End = at;
    pictures.push_back(picture);
  }
  return pictures;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  // A short input stands for a long PCK file too: repeated, it passes the
  // pieces in which the file is read.
  const unsigned repeats = input.Byte() % 4 == 0 ? 30 : 1;
  const Bytes tab = input.Block();
  const Bytes once = input.Rest();
  Bytes pck;
  for (unsigned r = 0; r < repeats && pck.size() < 30000; ++r) pck.insert(pck.end(), once.begin(), once.end());
  MemorySource source(pck, "F.pck");

  std::vector<WalkedPicture> walked;
  WalkCodes(source, pck.size(), [&walked](const WalkedPicture& picture) { walked.push_back(picture); });
  std::uint64_t expectedStart = 0;
  for (const WalkedPicture& picture : walked) {
    Check(picture.Start == expectedStart, "each picture starts where the one before ends");
    Check(picture.Start < picture.CodeEnd && picture.CodeEnd <= picture.End && picture.End <= picture.CodeEnd + 1,
          "a picture holds its code and at most one padding byte");
    expectedStart = picture.End;
  }
  Check(expectedStart == pck.size(), "the pictures end where the file ends");
  const std::vector<WalkedPicture> plain = PlainWalkOfCodes(pck);
  Check(plain.size() == walked.size(), "the walk finds the pictures of a plain reading");
  for (std::size_t k = 0; k < plain.size(); ++k)
    Check(plain[k].Start == walked[k].Start && plain[k].CodeEnd == walked[k].CodeEnd &&
              plain[k].End == walked[k].End && plain[k].Draws == walked[k].Draws,
          "each picture as a plain reading finds it");

  const PictureIndex index = ParseIndex(tab, pck.size());
  const IndexCheck check = CheckIndex(source, index);
  Check(check.WalkedPictures == walked.size(), "the check counts the walk's pictures");
  for (std::size_t f = 0; f < check.Faults.size(); ++f)
    Check(check.Faults[f].Number >= 1 && check.Faults[f].Number <= index.Count &&
              (f == 0 || check.Faults[f - 1].Number < check.Faults[f].Number),
          "one fault per picture, in picture order");

  const PictureIndex rebuilt = RebuiltIndex(source, index);
  Check(CheckIndex(source, rebuilt).Describes(), "the rebuilt TAB file describes the PCK file");
  const PictureIndex reread = ParseIndex(IndexBytes(rebuilt), pck.size());
  Check(reread.Offsets == rebuilt.Offsets, "the rebuilt TAB file reads back as written");
  // Only empty pictures (two equal offsets, or a last one at the end of the
  // file) are lost from a TAB file that describes the PCK file.
  bool rising = true;
  for (std::uint32_t k = 2; k <= index.Count + 1; ++k) rising = rising && index.Offsets[k - 1] < index.Offsets[k];
  if (check.Describes() && rising)
    Check(rebuilt.Offsets == index.Offsets && rebuilt.WideEntries == index.WideEntries,
          "a TAB file that describes the PCK file is rebuilt as it is");
  return 0;
}
