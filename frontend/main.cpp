#include <string>
#include <vector>

#include "frontend/RunProgram.h"
#include "platform/Break.h"
#include "platform/Console.h"
#include "platform/EmulatedPc.h"

int main(int argc, char** argv) {
  InstallSignalHandlers();
  std::vector<std::string> parameters(argv + 1, argv + argc);
  EmulatedPc pc;
  return RunProgram(parameters, SystemConsole(), pc);
}
