// The file-size limit of a POSIX process, which Windows does not have.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "archive/Splice.h"
#include "base/Failures.h"
#include "support/Bytes.h"
#include "support/TestFiles.h"

namespace {

// Under a file-size limit the insert fails before it moves a byte: the room
// is taken first. Moving the last block first into space the file does not
// have would overwrite old bytes in the same write that fails.
TEST(Splice, InsertThatCannotGrowLeavesTheFileAsItWas) {
  TempFolder folder;
  const std::string name = folder / "F";
  const Bytes before = Filler(2500, 0);
  WriteFileBytes(name, before);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{2505, 2505};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(90);
    try {
      InsertBytes(name, 100, 10);
    } catch (const FileError& error) {
      ::_exit(error.Operation == "write" ? error.Code : 91);
    }
    ::_exit(92);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EFBIG);
  EXPECT_EQ(ReadFileBytes(name), before);
}

}  // namespace
