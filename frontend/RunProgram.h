#pragma once
#include <string>
#include <vector>

#include "base/Console.h"
#include "pc/EmulatedPc.h"

// Everything the program does for one command line: banner, command,
// keyboard flush. Failures come back as console text and the exit status.
int RunProgram(const std::vector<std::string>& parameters, Console& console, EmulatedPc& pc);
