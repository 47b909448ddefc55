#pragma once
// The programs the end-to-end and window tests run: the build's own, or the
// ones that the environment names (GLIMMET_BINARY, GLIMMET_SCRIPTED_BINARY,
// GLIMMET_WITH_FAULTS_BINARY). A Windows program, a name ending in ".exe",
// runs through wine, in the wine prefix and with the server that the
// environment sets up (tools/check-windows.sh).
#include <string>
#include <vector>

enum class Program {
  Glimmet,
  // With a user who presses the space bar at every wait (tests/scripted/).
  Scripted,
  // With file calls that can be made to fail (tests/faults/).
  WithFaults,
};

// The words that start the program, before its arguments.
std::vector<std::string> ProgramCommand(Program program);

// True when the tests run glimmet.exe through wine.
bool ProgramRunsUnderWine();
