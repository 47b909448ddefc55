#pragma once
#include <cstdint>

#include "archive/OpenSet.h"
#include "archive/WriteBackPlan.h"
#include "base/Canvas.h"

// The plan (for WriteBack, archive/WriteBack.h) that codes the canvas and
// puts it into the PCK file of the set (opened for r) in place of picture
// number, or after the last picture when number is above the count, and
// brings the TAB file into step. Number 0 is error 5, before anything else
// is looked at; then PlanPictures refuses as it does.
WriteBackPlan ReplacePicture(OpenedSet& set, std::uint32_t number, const Canvas& canvas);
