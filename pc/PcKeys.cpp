/*
 * Turns a key's usage number and the modifier state into the character and scan code a PC keyboard
 * buffer would hold. TranslateKey tests for the break keys first, then tries one range of usages
 * after another, each with its own table or an offset sum for the scan code. The ranges do not
 * overlap, so after the break test their order does not matter. Nothing is kept between calls, and
 * a usage outside the ranges yields PcKeyKind::None.
 */
#include "pc/PcKeys.h"

namespace {

// Scan code (set 1) and the characters without and with Shift; character 0
// for keys that have none.
struct KeyRow {
  std::uint8_t Scan;
  char Plain;
  char Shifted;
};

constexpr int UsageA = 0x04;
constexpr int UsageZ = 0x1D;
constexpr int UsageC = 0x06;
constexpr int UsagePause = 0x48;
constexpr int UsageF1 = 0x3A;
constexpr int UsageF10 = 0x43;
constexpr int UsageKeypad1 = 0x59;
constexpr int UsageKeypadPoint = 0x63;

// Indexed by letter, A first, while the values follow the keyboard's rows: Q is index 16 and gives
// 0x10.
constexpr std::uint8_t LetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Usages 0x1E (digit 1) to 0x38 (slash).
constexpr KeyRow MainKeys[] = {
    {0x02, '1', '!'},  {0x03, '2', '@'},  {0x04, '3', '#'},   {0x05, '4', '$'},  {0x06, '5', '%'},
    {0x07, '6', '^'},  {0x08, '7', '&'},  {0x09, '8', '*'},   {0x0A, '9', '('},  {0x0B, '0', ')'},
    {0x1C, '\r', '\r'}, {0x01, 27, 27},   {0x0E, '\b', '\b'}, {0x0F, '\t', 0},   {0x39, ' ', ' '},
    {0x0C, '-', '_'},  {0x0D, '=', '+'},  {0x1A, '[', '{'},   {0x1B, ']', '}'},  {0x2B, '\\', '|'},
    {0x2B, '\\', '|'}, {0x27, ';', ':'},  {0x28, '\'', '"'},  {0x29, '`', '~'},  {0x33, ',', '<'},
    {0x34, '.', '>'},  {0x35, '/', '?'},
};

// Usages 0x49 (Insert) to 0x52 (cursor up): no characters.
constexpr std::uint8_t EditScans[] = {0x52, 0x47, 0x49, 0x53, 0x4F, 0x51, 0x4D, 0x4B, 0x50, 0x48};

// Usages 0x54 (keypad slash) to 0x58 (keypad Enter).
constexpr KeyRow KeypadSigns[] = {
    {0x35, '/', '/'}, {0x37, '*', '*'}, {0x4A, '-', '-'}, {0x4E, '+', '+'}, {0x1C, '\r', '\r'},
};

// Usages 0x59 (keypad 1) to 0x63 (keypad point): digits with NumLock, else
// the cursor keys they carry.
constexpr KeyRow KeypadDigits[] = {
    {0x4F, '1', 0}, {0x50, '2', 0}, {0x51, '3', 0}, {0x4B, '4', 0}, {0x4C, '5', 0}, {0x4D, '6', 0},
    {0x47, '7', 0}, {0x48, '8', 0}, {0x49, '9', 0}, {0x52, '0', 0}, {0x53, '.', 0},
};

PcKey Entry(std::uint8_t character, std::uint8_t scan) { return {PcKeyKind::Key, character, scan}; }

}  // namespace

PcKey TranslateKey(int usage, const KeyModifiers& modifiers) {
  // This must come before the letter range, where Ctrl-C would otherwise become an ordinary entry
  // with character 3.
  if (usage == UsagePause || (modifiers.Ctrl && usage == UsageC)) return {PcKeyKind::Break, 0, 0};
  if (usage >= UsageA && usage <= UsageZ) {
    const std::uint8_t scan = LetterScans[usage - UsageA];
    // Alt is tested before Ctrl, so a letter with both held gives character 0.
    if (modifiers.Alt) return Entry(0, scan);
    const int letter = usage - UsageA;
    if (modifiers.Ctrl) return Entry(static_cast<std::uint8_t>(letter + 1), scan);
    // Shift and CapsLock cancel each other: with both on, the letter is lower case.
    const bool upper = modifiers.Shift != modifiers.CapsLock;
    return Entry(static_cast<std::uint8_t>((upper ? 'A' : 'a') + letter), scan);
  }
  if (usage >= 0x1E && usage <= 0x38) {
    // The table needs a row for each usage in the range, 27 in all. The backslash row stands twice
    // because usages 0x31 and 0x32 share scan code 0x2B.
    const KeyRow& row = MainKeys[usage - 0x1E];
    if (modifiers.Alt) return Entry(0, row.Scan);
    return Entry(static_cast<std::uint8_t>(modifiers.Shift ? row.Shifted : row.Plain), row.Scan);
  }
  if (usage >= UsageF1 && usage <= UsageF10) {
    // F1 to F10 have four sets of scan codes: plain, Shift, Ctrl, Alt.
    const int plain = 0x3B + (usage - UsageF1);
    // Alt wins over Ctrl, and Ctrl over Shift. Alt-F10 gives 0x3B + 9 + 0x2D = 0x71.
    const int offset = modifiers.Alt ? 0x2D : modifiers.Ctrl ? 0x23 : modifiers.Shift ? 0x19 : 0;
    return Entry(0, static_cast<std::uint8_t>(plain + offset));
  }
  if (usage == 0x44 || usage == 0x45) {  // F11, F12
    const int plain = 0x85 + (usage - 0x44);
    const int offset = modifiers.Alt ? 6 : modifiers.Ctrl ? 4 : modifiers.Shift ? 2 : 0;
    return Entry(0, static_cast<std::uint8_t>(plain + offset));
  }
  if (usage >= 0x49 && usage <= 0x52) return Entry(0, EditScans[usage - 0x49]);
  if (usage >= 0x54 && usage <= 0x58) {
    const KeyRow& row = KeypadSigns[usage - 0x54];
    return Entry(static_cast<std::uint8_t>(row.Plain), row.Scan);
  }
  if (usage >= UsageKeypad1 && usage <= UsageKeypadPoint) {
    const KeyRow& row = KeypadDigits[usage - UsageKeypad1];
    // Shift reverses NumLock: with both on, keypad 7 gives character 0 and scan code 0x47.
    const bool digits = modifiers.NumLock != modifiers.Shift;
    return Entry(static_cast<std::uint8_t>(digits ? row.Plain : 0), row.Scan);
  }
  return {};
}
