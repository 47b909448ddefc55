// Splicing a file of any length in place: after an insert the bytes before
// the position and from it on stand where they stood and count bytes further
// on, after a removal the file is the bytes around the stretch; a stretch
// past the end is a short read that changes nothing.
#include <algorithm>
#include <cstdint>

#include "archive/Splice.h"
#include "base/Failures.h"
#include "fuzz/Check.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Sandbox.h"
#include "support/TestFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  const bool insert = input.Byte() % 2 == 0;
  const std::uint64_t place = input.Number(3);
  const std::uint64_t count = input.Number(2) * (input.Byte() % 4 == 0 ? 100 : 1);
  const unsigned repeats = 1 + input.Byte() % 4;
  // Files longer than a block, made of the input's bytes.
  const Bytes once = input.Rest();
  Bytes file;
  for (unsigned r = 0; r < repeats * repeats; ++r) file.insert(file.end(), once.begin(), once.end());
  // Within the file or one byte past its end.
  const std::uint64_t position = place % (file.size() + 2);

  ClearSandbox();
  const std::string name = SandboxFolder() + "/S.pck";
  WriteFileBytes(name, file);
  const bool pastTheEnd = insert ? position > file.size() : position > file.size() || count > file.size() - position;
  try {
    if (insert)
      InsertBytes(name, position, count);
    else
      RemoveBytes(name, position, count);
  } catch (const FileError& error) {
    Check(pastTheEnd && error.Code == ShortReadCode, "only a stretch past the end fails");
    Check(ReadFileBytes(name) == file, "a failed splice changes nothing");
    return 0;
  }
  Check(!pastTheEnd, "a stretch past the end is a short read");
  const Bytes after = ReadFileBytes(name);
  const auto at = static_cast<std::ptrdiff_t>(position);
  if (!insert) {
    Bytes expected(file.begin(), file.begin() + at);
    expected.insert(expected.end(), file.begin() + at + static_cast<std::ptrdiff_t>(count), file.end());
    Check(after == expected, "a removal leaves the bytes around the stretch");
  } else if (position == file.size() || count == 0) {
    Check(after == file, "an insert with nothing to move changes nothing");
  } else {
    Check(after.size() == file.size() + count, "an insert grows the file by the count");
    Check(std::equal(file.begin(), file.begin() + at, after.begin()), "an insert keeps the bytes before the position");
    Check(std::equal(file.begin() + at, file.end(), after.begin() + at + static_cast<std::ptrdiff_t>(count)),
          "an insert moves the bytes from the position on by the count");
  }
  return 0;
}
