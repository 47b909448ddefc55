/*
 * Checks the translation of a key press, given as a USB usage number and the modifiers held, into
 * the character and scan code that a PC BIOS would put in its keyboard buffer. TranslateKey needs
 * no other state, so one table of presses covers it. Some presses ask for a break and others give
 * no key at all.
 */
#include <gtest/gtest.h>

#include "pc/PcKeys.h"

namespace {

struct KeyCase {
  const char* Name;
  int Usage;
  KeyModifiers Modifiers;
  // For Break and None the table expects character and scan code to be 0, so neither kind carries
  // a key to store.
  PcKeyKind Kind;
  std::uint8_t Character;
  std::uint8_t Scan;
};

// Modifiers not named in these constants stay false.
constexpr KeyModifiers Plain{};
constexpr KeyModifiers Shift{.Shift = true};
constexpr KeyModifiers Ctrl{.Ctrl = true};
constexpr KeyModifiers Alt{.Alt = true};
constexpr KeyModifiers Caps{.CapsLock = true};
constexpr KeyModifiers NumLock{.NumLock = true};

TEST(TranslateKey, StoresWhatTheBiosStores) {
  // Shift and CapsLock cancel out on letters, so both with q give 'q'. Ctrl turns a letter into
  // its place in the alphabet, 1 for a, but Ctrl C is a break and not a 3. Keys without a
  // character store 0, and their scan code alone tells them apart: F1 is 0x3B and with Shift 0x54.
  // NumLock changes only the character of keypad 8, whose scan code stays 0x48. Usage 0x1000 must
  // come back as None.
  const KeyCase cases[] = {
      {"a", 0x04, Plain, PcKeyKind::Key, 'a', 0x1E},
      {"Shift z", 0x1D, Shift, PcKeyKind::Key, 'Z', 0x2C},
      {"CapsLock Shift q", 0x14, {.Shift = true, .CapsLock = true}, PcKeyKind::Key, 'q', 0x10},
      {"CapsLock m", 0x10, Caps, PcKeyKind::Key, 'M', 0x32},
      {"Ctrl a", 0x04, Ctrl, PcKeyKind::Key, 1, 0x1E},
      {"Alt x", 0x1B, Alt, PcKeyKind::Key, 0, 0x2D},
      {"1", 0x1E, Plain, PcKeyKind::Key, '1', 0x02},
      {"Shift 2", 0x1F, Shift, PcKeyKind::Key, '@', 0x03},
      {"0", 0x27, Plain, PcKeyKind::Key, '0', 0x0B},
      {"Enter", 0x28, Plain, PcKeyKind::Key, 13, 0x1C},
      {"Escape", 0x29, Plain, PcKeyKind::Key, 27, 0x01},
      {"Backspace", 0x2A, Plain, PcKeyKind::Key, 8, 0x0E},
      {"Shift Tab", 0x2B, Shift, PcKeyKind::Key, 0, 0x0F},
      {"Space", 0x2C, Plain, PcKeyKind::Key, ' ', 0x39},
      {"slash", 0x38, Plain, PcKeyKind::Key, '/', 0x35},
      {"Shift slash", 0x38, Shift, PcKeyKind::Key, '?', 0x35},
      {"F1", 0x3A, Plain, PcKeyKind::Key, 0, 0x3B},
      {"Shift F1", 0x3A, Shift, PcKeyKind::Key, 0, 0x54},
      {"Alt F10", 0x43, Alt, PcKeyKind::Key, 0, 0x71},
      {"F12", 0x45, Plain, PcKeyKind::Key, 0, 0x86},
      {"Insert", 0x49, Plain, PcKeyKind::Key, 0, 0x52},
      {"Home", 0x4A, Plain, PcKeyKind::Key, 0, 0x47},
      {"Delete", 0x4C, Plain, PcKeyKind::Key, 0, 0x53},
      {"Right", 0x4F, Plain, PcKeyKind::Key, 0, 0x4D},
      {"Up", 0x52, Plain, PcKeyKind::Key, 0, 0x48},
      {"keypad Enter", 0x58, Plain, PcKeyKind::Key, 13, 0x1C},
      {"keypad 8 without NumLock", 0x60, Plain, PcKeyKind::Key, 0, 0x48},
      {"keypad 8 with NumLock", 0x60, NumLock, PcKeyKind::Key, '8', 0x48},
      {"keypad point with NumLock", 0x63, NumLock, PcKeyKind::Key, '.', 0x53},
      {"Ctrl C", 0x06, Ctrl, PcKeyKind::Break, 0, 0},
      {"Pause", 0x48, Plain, PcKeyKind::Break, 0, 0},
      {"Ctrl Pause", 0x48, Ctrl, PcKeyKind::Break, 0, 0},
      {"CapsLock key", 0x39, Plain, PcKeyKind::None, 0, 0},
      {"left Shift key", 0xE1, Shift, PcKeyKind::None, 0, 0},
      {"NumLock key", 0x53, Plain, PcKeyKind::None, 0, 0},
      {"no key", 0, Plain, PcKeyKind::None, 0, 0},
      {"beyond the table", 0x1000, Plain, PcKeyKind::None, 0, 0},
  };
  // The loop goes on after a mismatch, and the name in each message tells which press failed.
  for (const KeyCase& c : cases) {
    const PcKey key = TranslateKey(c.Usage, c.Modifiers);
    EXPECT_EQ(key.Kind, c.Kind) << c.Name;
    EXPECT_EQ(key.Character, c.Character) << c.Name;
    EXPECT_EQ(key.Scan, c.Scan) << c.Name;
  }
}

}  // namespace
