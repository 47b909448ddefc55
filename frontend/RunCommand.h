#pragma once
// Runs the one command of the run, once the index is loaded.
#include "archive/PictureIndex.h"
#include "archive/SpriteFiles.h"
#include "base/Console.h"
#include "frontend/RunSettings.h"
#include "pc/EmulatedPc.h"

// The index changes only when Replace replaces a picture. Returns the exit
// status of a command that ends without an error.
int RunCommand(const RunSettings& settings, const SpriteFiles& files, PictureIndex& index, Console& console,
                EmulatedPc& pc);
