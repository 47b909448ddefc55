#pragma once
// A folder of the harness's own for the files a case works on: made once per
// process in memory-backed storage where there is some, emptied before each
// case, removed when the process ends. Every name a harness hands the program
// lies inside it.
#include <string>

// The folder, made on first use.
const std::string& SandboxFolder();

// Removes everything in the folder.
void ClearSandbox();

// Makes the folder the current one, for cases that run the program on names
// relative to it.
void EnterSandbox();
