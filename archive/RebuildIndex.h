#pragma once
// The index of a TAB file written anew from the walk of the codes
// (archive/CodeWalk.h), keeping what the old one got right:
//
//   - every picture of the walk that draws is a picture of its own;
//   - the blank bytes between two such pictures (or before the first, or
//     after the last) are split as the old TAB file splits them when the old
//     file starts a picture at both of those pictures that draw (a picture
//     the start or end of the file stands for, which always agrees) and none
//     of its pictures there draws; otherwise as the walk splits them. Bytes
//     after a code's EndMarker stay with that picture when the old file does
//     not start a picture there;
//   - the entries keep the old width: 2 bytes while every offset fits in 16
//     bits, otherwise 4 (as a missing TAB file gets 2).
//
// So the new TAB file always describes the PCK file (archive/IndexCheck.h),
// and a picture number the old file got right keeps its picture where the
// pictures before it were right too. An empty PCK file gets the single entry
// 0. An offset beyond 32 bits is error 11, since no entry holds it.
#include "archive/PictureIndex.h"
#include "base/ByteSource.h"

// The index the new TAB file lists for the PCK file that old (its last
// offset the file's size) was read for.
PictureIndex RebuiltIndex(ByteSource& pck, const PictureIndex& old);
