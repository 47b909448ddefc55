#pragma once
// Runs the one command of the run, once the index is loaded.
#include "archive/PictureIndex.h"
#include "frontend/RunSettings.h"
#include "platform/Console.h"
#include "platform/EmulatedPc.h"

// The index changes only when Replace replaces a picture.
void RunCommand(const RunSettings& settings, PictureIndex& index, Console& console, EmulatedPc& pc);
