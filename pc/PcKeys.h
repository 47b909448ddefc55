#pragma once
// What the BIOS of a PC with a US keyboard stores for a key press: the
// character code and the scan code (0 and the scan code for keys without a
// character). Keys are named by their USB usage, which is also the physical
// key code of the window library.
#include <cstdint>

struct KeyModifiers {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  bool CapsLock = false;
  bool NumLock = false;
};

enum class PcKeyKind : std::uint8_t {
  None,   // the BIOS stores nothing: a modifier, a lock key, a key it does not know
  Key,    // a buffer entry
  Break,  // Ctrl-C or Pause/Break: the program's Ctrl-Break
};

struct PcKey {
  PcKeyKind Kind = PcKeyKind::None;
  std::uint8_t Character = 0;
  std::uint8_t Scan = 0;
};

PcKey TranslateKey(int usbUsage, const KeyModifiers& modifiers);
