/*
 * Follows key codes from the keyboard buffer of an emulated PC through ReadKey, KeyPressed and
 * WaitForKey. An extended key takes one place in the buffer but two reads, and KeyboardState
 * carries its scan code from the first read to the second. FlushKeyboard works on the buffer alone
 * and does not touch that state. A requested break leaves the reads and waits as a BreakRequested
 * exception. The size of screen.Seen tells whether a call had to wait at the screen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/BreakRequest.h"
#include "base/Failures.h"
#include "browser/Keyboard.h"
#include "support/BreakFlag.h"
#include "support/ScriptedScreen.h"

namespace {

using Act = ScriptedScreen::Act;

TEST(ReadKey, ExtendedKeyComesAsZeroThenItsScanCode) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  KeyboardState keys;
  pc.TypeKey(0, 0x48);
  pc.TypeKey('a', 0x1E);
  // The first read takes the whole key out of the buffer, returns its character 0 and parks 0x48
  // in keys. The next read must hand that out before it looks at 'a', or the two keys would mix.
  EXPECT_EQ(ReadKey(pc, keys), 0);
  EXPECT_TRUE(keys.PendingScan.has_value());
  EXPECT_EQ(ReadKey(pc, keys), 0x48);
  EXPECT_EQ(ReadKey(pc, keys), 'a');
  EXPECT_FALSE(KeyPressed(pc, keys));
}

TEST(KeyPressed, APendingScanCodeCountsAsAKeyWaiting) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  KeyboardState keys;
  EXPECT_FALSE(KeyPressed(pc, keys));
  keys.PendingScan = 0x3B;
  EXPECT_TRUE(KeyPressed(pc, keys));
}

TEST(WaitForKey, KeysTypedBeforeNeverEndTheWait) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  KeyboardState keys;
  pc.TypeKey('a', 0x1E);
  pc.TypeKey(0, 0x3B);  // F1: two codes
  pc.TypeKey('b', 0x30);
  WaitForKey(pc, keys);
  EXPECT_EQ(screen.Seen.size(), 1u) << "the wait needs one key pressed after it began";
  EXPECT_FALSE(KeyPressed(pc, keys));
}

TEST(WaitForKey, OneCursorKeyEndsItAndLeavesNothingPending) {
  ScriptedScreen screen;
  // One press gives two codes, 0 and then 0x50. The wait has to take both, or the next ReadKey
  // would return 0x50 as if it were a typed character.
  screen.Script = {{Act::Key, 0, 0x50}};
  EmulatedPc pc(screen);
  KeyboardState keys;
  WaitForKey(pc, keys);
  EXPECT_EQ(screen.Seen.size(), 1u);
  EXPECT_FALSE(keys.PendingScan.has_value());
  EXPECT_FALSE(pc.CheckKeyService().has_value());
}

TEST(WaitForKey, APendingScanCodeFromBeforeIsThrownAway) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  KeyboardState keys;
  keys.PendingScan = 0x4B;
  WaitForKey(pc, keys);
  EXPECT_EQ(screen.Seen.size(), 1u);
}

using KeyboardBreak = PressesCtrlC;

TEST_F(KeyboardBreak, CtrlBreakDuringTheWaitThrowsAndSoDoesEveryReadAfterIt) {
  ScriptedScreen screen;
  screen.Script = {{Act::CtrlBreak}};
  EmulatedPc pc(screen);
  KeyboardState keys;
  EXPECT_THROW(ReadKey(pc, keys), BreakRequested);
  pc.TypeKey('a', 0x1E);
  EXPECT_THROW(WaitForKey(pc, keys), BreakRequested);
  // Still one: the second call threw at once, although an 'a' was waiting in the buffer by then.
  EXPECT_EQ(screen.Seen.size(), 1u);
}

TEST_F(KeyboardBreak, ABreakRaisedBeforeTheWaitEndsItWithoutWaiting) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  KeyboardState keys;
  RequestBreak();  // as SIGINT does
  EXPECT_THROW(WaitForKey(pc, keys), BreakRequested);
  // An empty list shows that the request is looked at before the wait begins, not only after a key
  // or a screen update.
  EXPECT_TRUE(screen.Seen.empty());
}

TEST(FlushKeyboard, EmptiesTheBufferWithInterruptsOff) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  pc.TypeKey('a', 0x1E);
  pc.TypeKey('b', 0x30);
  std::vector<PcTraceEntry> trace;
  pc.TracePorts(&trace);
  FlushKeyboard(pc);
  // The trace must hold exactly this pair, in this order: head and tail are shared with the
  // keyboard interrupt, which could otherwise store a key halfway through the flush.
  EXPECT_EQ(trace, (std::vector<PcTraceEntry>{{PcAction::InterruptsOff}, {PcAction::InterruptsOn}}));
  EXPECT_EQ(pc.ReadBiosWord(KeyboardHeadWord), pc.ReadBiosWord(KeyboardTailWord));
  // Each key takes a two-byte word, so two keys put the tail at start + 4. The buffer is emptied
  // by moving the head up to the tail, not by setting both back to the start.
  EXPECT_EQ(pc.ReadBiosWord(KeyboardTailWord), KeyboardBufferStart + 4) << "the tail stays where it was";
  EXPECT_FALSE(pc.CheckKeyService().has_value());
}

TEST(FlushKeyboard, EmptyBufferStaysAsItWasAndAPendingCodeIsKept) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  pc.TypeKey(0, 0x3B);
  KeyboardState keys;
  // This read empties the buffer and leaves 0x3B in keys, where the flush, which is given only pc,
  // cannot reach it.
  ReadKey(pc, keys);
  const std::uint16_t head = pc.ReadBiosWord(KeyboardHeadWord);
  FlushKeyboard(pc);
  EXPECT_EQ(pc.ReadBiosWord(KeyboardHeadWord), head);
  EXPECT_EQ(pc.ReadBiosWord(KeyboardTailWord), head);
  EXPECT_EQ(keys.PendingScan, 0x3B);
}

}  // namespace
