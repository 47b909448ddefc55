// The set's lock on an open file, as each system's twin takes it: readers
// share it, a writer has it alone, a run that has to wait says so once, and
// Ctrl-C ends the wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/BreakRequest.h"
#include "base/Failures.h"
#include "platform/Files.h"
#include "support/BreakFlag.h"
#include "support/TestFiles.h"

namespace {

using namespace std::chrono_literals;

class SetLock : public PressesCtrlC {
 protected:
  void SetUp() override {
    PressesCtrlC::SetUp();
    WriteFileBytes(Folder / "SET.pck", {1, 2, 3});
  }
  FileHandle Open() { return OpenForUpdate(Folder / "SET.pck"); }

  TempFolder Folder;
};

// Another open of the same file stands for another run: the lock belongs to
// the open file, not to the process.
TEST_F(SetLock, ReadersShareItAndAWriterWaitsUntilTheyLetGo) {
  FileHandle reader = Open();
  FileHandle otherReader = Open();
  int waits = 0;
  const auto noWait = [&waits] { ++waits; };
  ASSERT_TRUE(LockFile(reader, false, noWait));
  ASSERT_TRUE(LockFile(otherReader, false, noWait));
  EXPECT_EQ(waits, 0);

  FileHandle writer = Open();
  std::atomic<int> writerWaits = 0;
  std::atomic<bool> taken = false;
  std::thread waiting([&] {
    LockFile(writer, true, [&] { ++writerWaits; });
    taken = true;
  });
  while (writerWaits == 0) std::this_thread::sleep_for(1ms);
  UnlockFile(reader);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(taken) << "taken while a reader still held it";
  CloseFile(otherReader);
  waiting.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(writerWaits, 1) << "the wait is said once";

  // Shared again, the writer lets other readers in and keeps writers out.
  ShareLock(writer);
  FileHandle late = Open();
  EXPECT_TRUE(LockFile(late, false, noWait));
  EXPECT_EQ(waits, 0);
}

TEST_F(SetLock, CtrlCEndsTheWait) {
  FileHandle writer = Open();
  ASSERT_TRUE(LockFile(writer, true, [] {}));
  FileHandle reader = Open();
  bool waited = false;
  EXPECT_THROW(LockFile(reader, false,
                        [&waited] {
                          waited = true;
                          RequestBreak();
                        }),
               BreakRequested);
  EXPECT_TRUE(waited);
}

}  // namespace
