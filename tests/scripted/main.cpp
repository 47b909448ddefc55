// The program with the window replaced by a user who presses the space bar
// at every wait for a key: end-to-end tests run v with it where there is no
// display. When GLIMMET_SCREEN_DUMP names a file, the 64,000 bytes of video
// memory are added to it at every wait, one page after the other.
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/RunProgram.h"
#include "pc/EmulatedPc.h"
#include "platform/Arguments.h"
#include "platform/Break.h"
#include "platform/SystemConsole.h"

namespace {

class SpaceBarUser final : public PcScreen {
 public:
  void Open(const EmulatedPc&) override {}
  void Close() override {}
  void DeliverInput(EmulatedPc&) override {}
  void AwaitInput(EmulatedPc& pc) override {
    // A browser that never stops waiting would otherwise hang its test.
    if (++Waits > 100000) throw std::runtime_error("the browser keeps waiting for keys");
    if (const char* dump = std::getenv("GLIMMET_SCREEN_DUMP"); dump != nullptr) {
      std::ofstream out(dump, std::ios::binary | std::ios::app);
      const auto video = pc.VideoMemory();
      out.write(reinterpret_cast<const char*>(video.data()), static_cast<std::streamsize>(video.size()));
    }
    pc.TypeKey(' ', 0x39);
  }

 private:
  long Waits = 0;
};

}  // namespace

int main(int argc, char** argv) {
  InstallSignalHandlers();
  const std::vector<std::string> parameters = ProgramArguments(argc, argv);
  SpaceBarUser user;
  EmulatedPc pc(user);
  return RunProgram(parameters, SystemConsole(), pc);
}
