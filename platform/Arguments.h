#pragma once
// The program's parameters as the system hands them over, in UTF-8: one per
// argument, the program's own name left out.
#include <string>
#include <vector>

std::vector<std::string> ProgramArguments(int argc, char** argv);
