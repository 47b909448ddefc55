#include "pc/EmulatedPc.h"

#include <algorithm>

#include "base/BreakRequest.h"
#include "pc/VgaDefaultColours.h"

namespace {

// The word after slot in the ring of the keyboard buffer.
std::uint16_t NextSlot(std::uint16_t slot) {
  return slot + 2 >= KeyboardBufferEnd ? KeyboardBufferStart : static_cast<std::uint16_t>(slot + 2);
}

}  // namespace

EmulatedPc::EmulatedPc(PcScreen& screen) : Screen(&screen) {
  WriteBiosWord(KeyboardHeadWord, KeyboardBufferStart);
  WriteBiosWord(KeyboardTailWord, KeyboardBufferStart);
}

EmulatedPc::~EmulatedPc() = default;

void EmulatedPc::Record(PcAction action, std::uint16_t port, std::uint8_t value) {
  if (Trace != nullptr) Trace->push_back({action, port, value});
}

void EmulatedPc::DisableInterrupts() {
  Interrupts = false;
  Record(PcAction::InterruptsOff, 0, 0);
}

void EmulatedPc::EnableInterrupts() {
  Interrupts = true;
  Record(PcAction::InterruptsOn, 0, 0);
}

std::uint8_t EmulatedPc::In(std::uint16_t port) {
  std::uint8_t value = 0xFF;  // no device answers: the bus floats high
  if (port == InputStatusPort) {
    // Every other read falls within a vertical retrace, so a program that
    // waits for a retrace to begin and then to end is never held up.
    value = (StatusReads++ % 2 == 1) ? VerticalRetraceBit : 0;
  }
  Record(PcAction::PortRead, port, value);
  return value;
}

void EmulatedPc::Out(std::uint16_t port, std::uint8_t value) {
  Record(PcAction::PortWrite, port, value);
  if (port == DacWriteIndexPort) {
    DacIndex = value;
    DacLatched = 0;
  } else if (port == DacDataPort) {
    // The DAC keeps red and green until blue arrives, then stores the entry
    // and moves on, from 255 back to 0. Only the low 6 bits count.
    DacLatch[DacLatched++] = static_cast<std::uint8_t>(value & 0x3F);
    if (DacLatched == 3) {
      for (std::size_t c = 0; c < 3; ++c) DacColours[DacIndex * 3u + c] = DacLatch[c];
      ++DacIndex;
      DacLatched = 0;
    }
  }
}

std::span<std::uint8_t, VideoMemorySize> EmulatedPc::VideoMemory() {
  if (!Video) Video = std::make_unique<std::array<std::uint8_t, VideoMemorySize>>();
  return *Video;
}

std::span<const std::uint8_t, VideoMemorySize> EmulatedPc::VideoMemory() const {
  // Memory never written reads as 0.
  static const std::array<std::uint8_t, VideoMemorySize> blank{};
  if (!Video) return blank;
  return *Video;
}

std::uint16_t EmulatedPc::ReadBiosWord(std::uint16_t offset) const {
  return static_cast<std::uint16_t>(BiosData.at(offset) | (BiosData.at(offset + 1u) << 8));
}

void EmulatedPc::WriteBiosWord(std::uint16_t offset, std::uint16_t value) {
  BiosData.at(offset) = static_cast<std::uint8_t>(value);
  BiosData.at(offset + 1u) = static_cast<std::uint8_t>(value >> 8);
}

void EmulatedPc::SetModeService(std::uint8_t mode) {
  if (mode == GraphicsMode) {
    std::ranges::fill(VideoMemory(), 0);
    DacColours = VgaDefaultColours();
    DacIndex = 0;
    DacLatched = 0;
    Screen->Open(*this);
  } else {
    Screen->Close();
  }
  Mode = mode;
}

std::optional<std::uint16_t> EmulatedPc::CheckKeyService() {
  Screen->DeliverInput(*this);
  const std::uint16_t head = ReadBiosWord(KeyboardHeadWord);
  if (head == ReadBiosWord(KeyboardTailWord)) return std::nullopt;
  return ReadBiosWord(head);
}

std::uint16_t EmulatedPc::ReadKeyService() {
  Screen->DeliverInput(*this);
  while (ReadBiosWord(KeyboardHeadWord) == ReadBiosWord(KeyboardTailWord)) Screen->AwaitInput(*this);
  const std::uint16_t head = ReadBiosWord(KeyboardHeadWord);
  const std::uint16_t key = ReadBiosWord(head);
  WriteBiosWord(KeyboardHeadWord, NextSlot(head));
  return key;
}

void EmulatedPc::TypeKey(std::uint8_t character, std::uint8_t scan) {
  const std::uint16_t tail = ReadBiosWord(KeyboardTailWord);
  const std::uint16_t next = NextSlot(tail);
  if (next == ReadBiosWord(KeyboardHeadWord)) return;
  WriteBiosWord(tail, static_cast<std::uint16_t>(character | (scan << 8)));
  WriteBiosWord(KeyboardTailWord, next);
}

void EmulatedPc::CtrlBreak() {
  WriteBiosWord(KeyboardHeadWord, ReadBiosWord(KeyboardTailWord));
  TypeKey(0, 0);
  RequestBreak();
}
