#pragma once
// A screen for tests of the emulated PC: it keeps what the user would have
// seen at each wait for a key, and plays the user from a script.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "pc/EmulatedPc.h"

struct ScriptedScreen final : PcScreen {
  enum class Act { Key, CloseWindow, CtrlBreak };
  struct Step {
    Act What = Act::Key;
    std::uint8_t Character = ' ';
    std::uint8_t Scan = 0x39;
  };

  // What the user does at each wait, in turn; a space once the script is done.
  std::vector<Step> Script;
  // Called whenever the program looks for keys without waiting: the user
  // typing while a page is drawn, say.
  std::function<void(EmulatedPc&)> WhileBusy;

  std::vector<std::vector<std::uint8_t>> Seen;  // video memory at each wait
  std::vector<DacTable> SeenColours;            // the DAC at each wait
  int Opens = 0;
  int Closes = 0;

  void Open(const EmulatedPc&) override { ++Opens; }
  void Close() override { ++Closes; }
  void DeliverInput(EmulatedPc& pc) override {
    if (WhileBusy) WhileBusy(pc);
  }
  void AwaitInput(EmulatedPc& pc) override {
    // A program that never stops waiting would otherwise hang the test.
    if (Seen.size() > 1000) throw std::runtime_error("the program keeps waiting for keys");
    const auto video = pc.VideoMemory();
    Seen.emplace_back(video.begin(), video.end());
    SeenColours.push_back(pc.Dac());
    const Step step = Seen.size() <= Script.size() ? Script[Seen.size() - 1] : Step{};
    switch (step.What) {
      case Act::Key:
        pc.TypeKey(step.Character, step.Scan);
        break;
      case Act::CloseWindow:
        throw ScreenClosed{};
      case Act::CtrlBreak:
        pc.CtrlBreak();
        break;
    }
  }
};
