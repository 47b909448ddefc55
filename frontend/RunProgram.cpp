#include "frontend/RunProgram.h"

int RunProgram(const std::vector<std::string>&, Console&, EmulatedPc&) { return 0; }
