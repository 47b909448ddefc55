#include "support/ProgramUnderTest.h"

#include <cstdlib>

namespace {

std::string Chosen(const char* variable, const char* built) {
  const char* chosen = std::getenv(variable);
  return chosen != nullptr && *chosen != '\0' ? chosen : built;
}

std::string ProgramPath(Program program) {
  switch (program) {
    case Program::Scripted:
      return Chosen("GLIMMET_SCRIPTED_BINARY", GLIMMET_SCRIPTED_BINARY);
    case Program::WithFaults:
      return Chosen("GLIMMET_WITH_FAULTS_BINARY", GLIMMET_WITH_FAULTS_BINARY);
    case Program::Glimmet:
      break;
  }
  return Chosen("GLIMMET_BINARY", GLIMMET_BINARY);
}

}  // namespace

bool ProgramRunsUnderWine() { return ProgramPath(Program::Glimmet).ends_with(".exe"); }

std::vector<std::string> ProgramCommand(Program program) {
  const std::string path = ProgramPath(program);
  // Without address randomisation: now and then wine fails to map its
  // shared memory at a fixed address that a random mapping already holds,
  // and the program never starts.
  if (path.ends_with(".exe")) return {"setarch", "-R", "wine", path};
  return {path};
}
