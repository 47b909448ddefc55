// The console side on Windows: text reaches a console window as the
// characters the UTF-8 bytes stand for, and Ctrl-C in the console raises the
// break flag and wakes a BreakWatch.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "base/BreakRequest.h"
#include "platform/Break.h"
#include "platform/BreakWatch.h"
#include "platform/SystemConsole.h"
#include "support/BreakFlag.h"

namespace {

// A console of the test process's own, so that nothing else gets its
// events; made once and kept (wine loses buffered standard output when a
// console is freed again). Its screen buffer, where it can show text, is
// INVALID_HANDLE_VALUE where it has none.
struct OwnConsole {
  bool Made = false;
  HANDLE Screen = INVALID_HANDLE_VALUE;
};

const OwnConsole& TheConsole() {
  static const OwnConsole console = [] {
    OwnConsole own;
    ::FreeConsole();
    own.Made = ::AllocConsole() != 0;
    const HANDLE output = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (output != INVALID_HANDLE_VALUE && ::GetConsoleMode(output, &mode)) own.Screen = output;
    return own;
  }();
  return console;
}

// The characters the console shows from start on.
std::wstring ShownFrom(HANDLE screen, COORD start, DWORD count) {
  std::wstring shown(count, L'\0');
  DWORD got = 0;
  if (!::ReadConsoleOutputCharacterW(screen, shown.data(), count, start, &got)) return {};
  shown.resize(got);
  return shown;
}

// Standard output goes to the console's screen during each test; Cursor is
// where the test's text starts.
class WindowsConsole : public testing::Test {
 protected:
  void SetUp() override {
    Screen = TheConsole().Screen;
    if (Screen == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console window here (wine makes one only on a display)";
    Saved = ::GetStdHandle(STD_OUTPUT_HANDLE);
    ASSERT_TRUE(::SetStdHandle(STD_OUTPUT_HANDLE, Screen));
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(Screen, &Info));
  }
  void TearDown() override {
    if (Saved != INVALID_HANDLE_VALUE) ::SetStdHandle(STD_OUTPUT_HANDLE, Saved);
  }

  std::wstring Shown(std::size_t count) const { return ShownFrom(Screen, Info.dwCursorPosition, static_cast<DWORD>(count)); }

  HANDLE Screen = INVALID_HANDLE_VALUE;
  HANDLE Saved = INVALID_HANDLE_VALUE;
  CONSOLE_SCREEN_BUFFER_INFO Info{};
};

TEST_F(WindowsConsole, ShowsTheCharactersOfUtf8Text) {
  // "Writing Ünits ß/Dämo€😀.bmp ... ", a broken sequence, and more.
  SystemConsole().Write("Writing \xc3\x9cnits \xc3\x9f/D\xc3\xa4mo\xe2\x82\xac\xf0\x9f\x98\x80.bmp ... ");
  SystemConsole().Write("\xc3(");
  const std::wstring expected = L"Writing \u00dcnits \u00df/D\u00e4mo\u20ac\U0001F600.bmp ... \uFFFD(";
  EXPECT_EQ(Shown(expected.size()), expected);
}

// A text longer than one call to the console takes, with a character of
// two UTF-16 units where the first call would end: the pair stays whole.
TEST_F(WindowsConsole, LongTextArrivesWhole) {
  const std::wstring expected = std::wstring(8191, L'a') + L"\U0001F600" + std::wstring(10, L'b');
  const DWORD room = static_cast<DWORD>(Info.dwSize.X) * static_cast<DWORD>(Info.dwSize.Y - Info.dwCursorPosition.Y) -
                     static_cast<DWORD>(Info.dwCursorPosition.X);
  if (room < expected.size()) GTEST_SKIP() << "the console's buffer is too small for the text";
  SystemConsole().Write(std::string(8191, 'a') + "\xf0\x9f\x98\x80" + std::string(10, 'b'));
  EXPECT_EQ(Shown(expected.size()), expected);
}

class WindowsCtrlC : public PressesCtrlC {};

std::atomic<int> Wakes{0};
void CountWake(void*) { ++Wakes; }

// Waits up to five seconds for the console's thread to have done its part.
template <typename Done>
bool Await(Done done) {
  for (int wait = 0; wait < 500 && !done(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST_F(WindowsCtrlC, RaisesTheFlagAndWakesTheWatch) {
  if (!TheConsole().Made) GTEST_SKIP() << "no console of the test's own to send Ctrl-C in";
  InstallSignalHandlers();
  Wakes = 0;
  {
    const BreakWatch watch(CountWake, nullptr);
    ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    EXPECT_TRUE(Await([] { return Wakes == 1; }));
    EXPECT_TRUE(BreakRequestPending());
  }
  // Once the watch is gone, Ctrl-C only raises the flag.
  ClearBreakRequest();
  ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  EXPECT_TRUE(Await(BreakRequestPending));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Wakes, 1);
}

}  // namespace
