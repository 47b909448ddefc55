#pragma once
// The commands of single pictures: v shows them, x writes each to a file of
// its own, e one, and r puts one back.
#include "archive/OpenSet.h"
#include "base/Console.h"
#include "frontend/RunSettings.h"
#include "pc/EmulatedPc.h"

int ViewPictures(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc& pc);
int ExtractAllPictures(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc& pc);
int ExtractOnePicture(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc& pc);
int ReplaceOnePicture(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc& pc);
