#pragma once
// A folder of the harness's own for the files a case works on: made once per
// process in the temporary folder (TMPDIR; tools/fuzz.sh points it at memory),
// emptied before each case, removed when the process ends normally. Every
// name a harness hands the program lies inside it.
#include <string>

// The folder, made on first use.
const std::string& SandboxFolder();

// Removes everything in the folder.
void ClearSandbox();

// Makes the folder the current one, for cases that run the program on names
// relative to it.
void EnterSandbox();
