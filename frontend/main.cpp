#include <memory>
#include <string>
#include <vector>

#include "frontend/RunProgram.h"
#include "pc/EmulatedPc.h"
#include "platform/Arguments.h"
#include "platform/Break.h"
#include "platform/SystemConsole.h"
#include "platform/WindowScreen.h"

int main(int argc, char** argv) {
  InstallSignalHandlers();
  const std::vector<std::string> parameters = ProgramArguments(argc, argv);
  // Nothing of the window library is touched until the browser sets mode 13h.
  const std::unique_ptr<PcScreen> window = MakeWindowScreen();
  EmulatedPc pc(*window);
  return RunProgram(parameters, SystemConsole(), pc);
}
