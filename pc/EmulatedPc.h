#pragma once
// The PC that the picture browser draws on and reads keys from: the few parts
// of an MS-DOS machine with a VGA adapter that the browser uses, each behaving
// as the hardware or the BIOS does, so the browser can be written against them
// and tests can look at video memory, the colour registers and the keyboard.
//
// What the user sees and types comes through a PcScreen that the program
// hands in: the window for the running program, a scripted one in tests.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
// Segment A000h in mode 13h: one byte per pixel, rows top to bottom.
inline constexpr std::size_t VideoMemorySize = ScreenWidth * ScreenHeight;

inline constexpr std::uint8_t GraphicsMode = 0x13;
inline constexpr std::uint8_t TextMode = 0x03;

// VGA ports.
inline constexpr std::uint16_t DacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t DacDataPort = 0x3C9;
inline constexpr std::uint16_t InputStatusPort = 0x3DA;
inline constexpr std::uint8_t VerticalRetraceBit = 0x08;

// Offsets of the keyboard words in the BIOS data area (segment 0040h). The
// buffer holds 16 words, so 15 keys: it is full when the tail is one word
// behind the head.
inline constexpr std::uint16_t KeyboardHeadWord = 0x1A;
inline constexpr std::uint16_t KeyboardTailWord = 0x1C;
inline constexpr std::uint16_t KeyboardBufferStart = 0x1E;
inline constexpr std::uint16_t KeyboardBufferEnd = 0x3E;

// 256 colour registers of red, green, blue, 6 bits each.
using DacTable = std::array<std::uint8_t, 768>;

// The user closed the window that shows the screen. A keyboard call throws it,
// as no key will come any more.
struct ScreenClosed {};

class EmulatedPc;

// Shows the screen of the PC to the user and brings the user's keys in, by
// calling the PC's keyboard interrupt (TypeKey, CtrlBreak).
class PcScreen {
 public:
  virtual ~PcScreen() = default;
  // Mode 13h was set. Throws NoScreen where nothing can be shown.
  virtual void Open(const EmulatedPc& pc) = 0;
  // Text mode was set: the graphics screen goes away.
  virtual void Close() = 0;
  // Hands over the keys pressed so far, without waiting.
  virtual void DeliverInput(EmulatedPc& pc) = 0;
  // Shows the screen as it is and sleeps until the user does something, then
  // hands it over. May return without a key (a Ctrl-Break, say).
  virtual void AwaitInput(EmulatedPc& pc) = 0;
};

// One step of what the processor did to ports and interrupts, for tests.
enum class PcAction : std::uint8_t { PortRead, PortWrite, InterruptsOff, InterruptsOn };
struct PcTraceEntry {
  PcAction Action;
  std::uint16_t Port = 0;
  std::uint8_t Value = 0;
  bool operator==(const PcTraceEntry&) const = default;
};

class EmulatedPc {
 public:
  explicit EmulatedPc(PcScreen& screen);
  ~EmulatedPc();
  EmulatedPc(const EmulatedPc&) = delete;
  EmulatedPc& operator=(const EmulatedPc&) = delete;

  // The processor.
  void DisableInterrupts();
  void EnableInterrupts();
  bool InterruptsEnabled() const { return Interrupts; }
  std::uint8_t In(std::uint16_t port);
  void Out(std::uint16_t port, std::uint8_t value);

  // Memory: video memory at segment A000h and the words of the BIOS data area.
  // Video memory is made, all 0, when it is first set or written: only v
  // draws, and the other commands start without clearing 64,000 bytes.
  std::span<std::uint8_t, VideoMemorySize> VideoMemory();
  std::span<const std::uint8_t, VideoMemorySize> VideoMemory() const;
  std::uint16_t ReadBiosWord(std::uint16_t offset) const;
  void WriteBiosWord(std::uint16_t offset, std::uint16_t value);

  // INT 10h function 00h: sets the video mode. 13h clears video memory, loads
  // the default colours and shows the screen; any other mode is text mode.
  void SetModeService(std::uint8_t mode);
  // INT 16h function 00h: takes the next key from the buffer, waiting for one;
  // the low byte is the character code, the high byte the scan code.
  std::uint16_t ReadKeyService();
  // INT 16h function 01h: the next key without taking it, or none (zero flag set).
  std::optional<std::uint16_t> CheckKeyService();

  // The keyboard interrupt: stores a key at the tail of the buffer, or drops
  // it when the buffer is full, as the BIOS does.
  void TypeKey(std::uint8_t character, std::uint8_t scan);
  // The keyboard interrupt on Ctrl-Break: empties the buffer, stores the word
  // 0 so that a waiting read returns, and raises the program's break flag.
  void CtrlBreak();

  const DacTable& Dac() const { return DacColours; }
  std::uint8_t VideoMode() const { return Mode; }
  // Records port accesses and interrupt switches into trace from now on
  // (nullptr stops it).
  void TracePorts(std::vector<PcTraceEntry>* trace) { Trace = trace; }

 private:
  void Record(PcAction action, std::uint16_t port, std::uint8_t value);

  PcScreen* Screen;
  std::unique_ptr<std::array<std::uint8_t, VideoMemorySize>> Video;
  std::array<std::uint8_t, 256> BiosData{};
  DacTable DacColours{};
  std::uint8_t DacIndex = 0;
  std::array<std::uint8_t, 3> DacLatch{};
  std::uint8_t DacLatched = 0;
  std::uint32_t StatusReads = 0;
  std::uint8_t Mode = TextMode;
  bool Interrupts = true;
  std::vector<PcTraceEntry>* Trace = nullptr;
};
