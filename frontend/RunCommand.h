#pragma once
// Runs the one command of the run on its opened set.
#include "archive/OpenSet.h"
#include "base/Console.h"
#include "frontend/RunSettings.h"
#include "pc/EmulatedPc.h"

// Returns the exit status of a command that ends without an error.
int RunCommand(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc& pc);
