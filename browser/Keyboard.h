#pragma once
// The keyboard layer of the browser, over INT 16h. It hands out one code per
// read: a key that the BIOS stores with character code 0 (function keys,
// cursor keys and the like) comes as two codes, 0 and then its scan code.
// Once Ctrl-Break has been pressed, the next read throws BreakRequested.
#include <cstdint>
#include <optional>

#include "pc/EmulatedPc.h"

// The layer's only state: the second code of an extended key, not read yet.
struct KeyboardState {
  std::optional<std::uint8_t> PendingScan;
};

// A second code is pending or the BIOS buffer holds a key.
bool KeyPressed(EmulatedPc& pc, const KeyboardState& keys);
// The next code, waiting for a key press when none is there.
std::uint8_t ReadKey(EmulatedPc& pc, KeyboardState& keys);

// Throws away keys already typed, waits for one new key press and takes it
// whole. Which key it was is not reported.
void WaitForKey(EmulatedPc& pc, KeyboardState& keys);

// Empties the BIOS keyboard buffer; a pending second code stays.
void FlushKeyboard(EmulatedPc& pc);
