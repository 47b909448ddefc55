#pragma once
// A change of the pair, worked out whole before anything changes: what
// WriteBack (archive/WriteBack.h) runs, and all it needs to journal it. A
// change of the PCK file is one splice from the first byte it touches: the
// old bytes From to To give way to Bytes, and every byte from To on moves
// with them. Pictures replaced anywhere from picture k on, and pictures
// appended after the last, all fold into one splice from picture k's start
// (the pictures between them copied as they are), so that any number of
// pictures changes in one write-back: one journal, one lock, all or nothing.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "archive/OpenSet.h"
#include "archive/PictureCode.h"
#include "archive/PictureIndex.h"

struct PckSplice {
  std::uint64_t From = 0;
  std::uint64_t To = 0;
  std::vector<std::uint8_t> Bytes;
  // How far the bytes from To on move: positive towards the end.
  std::int64_t Shift() const {
    return static_cast<std::int64_t>(Bytes.size()) - static_cast<std::int64_t>(To - From);
  }
  // Nothing of the PCK file changes (a --rebuild-tab's).
  bool Empty() const { return Bytes.empty() && From == To; }
};

struct WriteBackPlan {
  PckSplice Pck;
  // The TAB file's bytes from Position on, after which it ends; none where
  // the TAB file stays as it is.
  std::optional<IndexUpdate> Tab;
  // The index of the pair once the plan has run: its end is the PCK file's
  // new length.
  PictureIndex After;
};

// The lengths the plan leaves the pair with, the set being as it was
// opened; the TAB file's none where there is none.
std::uint64_t PckLengthAfter(const WriteBackPlan& plan);
std::optional<std::uint64_t> TabLengthAfter(const OpenedSet& set, const WriteBackPlan& plan);

// One picture of a change: its number and its new code. A number above the
// count appends the code after the last picture, as the next picture.
struct PictureChange {
  std::uint32_t Number = 0;
  PictureCode Code;
};

// The plan that puts each code of changes in place of its picture (numbers
// from 1, rising; those above the count appended in their order)
// and brings the TAB file into step, refusing before anything changes:
// - a damaged range from the first picture replaced on (error 10 naming the
//   first damaged picture: a lower picture must start at or before it, and
//   the ranges from it on must run forwards and end within the PCK file);
// - an offset that the TAB file cannot hold (error 11: 16 bits in a TAB file
//   of 2-byte entries or a new one, 32 bits in 4-byte entries).
// The TAB file is written anew where an entry of it moves, or where there
// is none; gains the appended entries after its last whole 2-byte word
// where only pictures are appended (written anew with 4-byte entries); and
// stays as it is where no entry changes (a code that keeps its length, or
// the last picture's). Into an empty PCK file, whose picture 1 is empty, the
// first appended picture goes as picture 1. The pictures kept between two
// changed ones are read from the PCK file.
WriteBackPlan PlanPictures(OpenedSet& set, std::span<const PictureChange> changes);
