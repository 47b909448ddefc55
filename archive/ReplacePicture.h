#pragma once
#include <cstdint>

#include "archive/OpenSet.h"
#include "base/Canvas.h"

// Codes the canvas and writes it into the PCK file of the set (opened for
// r) in place of picture number, or after the last picture when number is
// above the count, and brings the TAB file into step. Returns the index of
// the pair as it then stands; the set's own index is left as it was read.
PictureIndex ReplacePicture(OpenedSet& set, std::uint32_t number, const Canvas& canvas);
