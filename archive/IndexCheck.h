#pragma once
// Whether a TAB file describes its PCK file, judged against the walk of the
// codes (archive/CodeWalk.h). It does when
//
//   - every picture's range is sound: it starts at or after the picture
//     before it, and ends at or after its start and at or before the end of
//     the PCK file;
//   - every picture whose bytes draw a pixel (read as one picture is read,
//     within its range) starts where the walk starts a picture that draws;
//   - every picture of the walk that draws starts where a picture of the TAB
//     file starts, and its code ends inside that picture's range: no range
//     cuts it short or runs on over it.
//
// Pictures that draw nothing are never held against the TAB file: the PCK
// file does not record how a stretch of blank pictures is split (one 255 255
// picture, or two of 255), so the TAB file may split them in any way. An
// empty picture (two equal offsets) draws nothing.
#include <cstdint>
#include <vector>

#include "archive/PictureIndex.h"
#include "base/ByteSource.h"

enum class PictureFaultKind : std::uint8_t {
  StartsBeforePrevious,  // Other: where the picture before starts
  EndsPastFile,          // Other: the size of the PCK file
  EndsBeforeStart,
  StartsInsidePicture,  // Other: where the walk's picture around its start starts
  StartsWithBlank,      // its first byte is a blank picture of its own, yet its bytes draw
  CodeRunsPastEnd,      // Other: where the code that starts with it ends
  RunsOverPicture,      // Other: where the walk's picture inside its range starts
};

// What the rule holds against picture Number, whose range is Start to End.
struct PictureFault {
  std::uint32_t Number = 0;
  PictureFaultKind Kind = PictureFaultKind::StartsBeforePrevious;
  std::uint64_t Start = 0;
  std::uint64_t End = 0;
  std::uint64_t Other = 0;
};

struct IndexCheck {
  // One for each picture the rule holds against, in picture order.
  std::vector<PictureFault> Faults;
  // How many pictures the walk of the codes finds.
  std::uint64_t WalkedPictures = 0;
  bool Describes() const { return Faults.empty(); }
};

// Judges index (its last offset the size of the PCK file) against the PCK
// file's bytes; memory stays within a few entries per picture of the index.
IndexCheck CheckIndex(ByteSource& pck, const PictureIndex& index);
