#pragma once
// What the harnesses that run the whole program share: a console that keeps
// what the run prints, a user who presses the space bar at every wait and
// closes the window after twenty pages, and the sandbox's files by name.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "base/Console.h"
#include "fuzz/Sandbox.h"
#include "pc/EmulatedPc.h"
#include "support/TestFiles.h"

struct CollectedConsole final : Console {
  void Write(std::string_view text) override { Text += text; }
  std::string Text;
};

struct SpaceBarUser final : PcScreen {
  void Open(const EmulatedPc&) override {}
  void Close() override {}
  void DeliverInput(EmulatedPc&) override {}
  void AwaitInput(EmulatedPc& pc) override {
    if (++Waits > 20) throw ScreenClosed{};
    pc.TypeKey(' ', 0x39);
  }
  int Waits = 0;
};

using SandboxListing = std::map<std::string, Bytes>;

// Every entry of the sandbox, a regular file with its bytes, anything else empty.
inline SandboxListing SandboxContents() {
  SandboxListing files;
  for (const auto& entry : std::filesystem::directory_iterator(SandboxFolder()))
    files[entry.path().filename()] = entry.is_regular_file() ? ReadFileBytes(entry.path()) : Bytes{};
  return files;
}
