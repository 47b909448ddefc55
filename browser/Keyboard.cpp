#include "browser/Keyboard.h"

#include "base/BreakRequest.h"
#include "base/Failures.h"

namespace {

void StopOnBreak() {
  if (BreakRequestPending()) throw BreakRequested{};
}

}  // namespace

bool KeyPressed(EmulatedPc& pc, const KeyboardState& keys) {
  return keys.PendingScan.has_value() || pc.CheckKeyService().has_value();
}

std::uint8_t ReadKey(EmulatedPc& pc, KeyboardState& keys) {
  StopOnBreak();
  if (keys.PendingScan) {
    const std::uint8_t scan = *keys.PendingScan;
    keys.PendingScan.reset();
    return scan;
  }
  const std::uint16_t key = pc.ReadKeyService();
  // A Ctrl-Break during the wait is the key that ended it.
  StopOnBreak();
  const auto character = static_cast<std::uint8_t>(key & 0xFF);
  if (character == 0) keys.PendingScan = static_cast<std::uint8_t>(key >> 8);
  return character;
}

void WaitForKey(EmulatedPc& pc, KeyboardState& keys) {
  while (KeyPressed(pc, keys)) ReadKey(pc, keys);
  ReadKey(pc, keys);
  // The second code of an extended key belongs to the same press.
  while (KeyPressed(pc, keys)) ReadKey(pc, keys);
}

void FlushKeyboard(EmulatedPc& pc) {
  pc.DisableInterrupts();
  pc.WriteBiosWord(KeyboardHeadWord, pc.ReadBiosWord(KeyboardTailWord));
  pc.EnableInterrupts();
}
