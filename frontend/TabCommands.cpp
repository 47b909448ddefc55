#include "frontend/TabCommands.h"

#include <array>

#include "archive/IndexCheck.h"
#include "archive/RebuildIndex.h"
#include "archive/RewriteTab.h"
#include "base/Failures.h"
#include "frontend/CheckMessages.h"
#include "frontend/Messages.h"
#include "platform/Files.h"

namespace {

// A TAB file that is there but could not be read when the index was built
// (a folder, a file without read permission) is not taken for a missing one:
// the check ends with the failure of reading it.
void CheckTabReadable(const SpriteFiles& files, const PictureIndex& index) {
  if (!index.IndexMissing || !NameTaken(files.Tab)) return;
  FileHandle tab = OpenForReading(files.Tab);
  std::array<std::uint8_t, 1> first;
  ReadBytesUpTo(tab, 0, first);
  CloseFile(tab);
  throw ShortRead(files.Tab);
}

// What read(source, index) makes of the PCK file's bytes, read once for it.
template <typename Read>
auto ReadPck(const SpriteFiles& files, const PictureIndex& index, Read&& read) {
  FileHandle pck = OpenForReading(files.Pck);
  FileSource source(pck);
  auto result = read(source, index);
  CloseFile(pck);
  return result;
}

}  // namespace

int CheckTabFile(const SpriteFiles& files, const PictureIndex& index, Console& console) {
  CheckTabReadable(files, index);
  const IndexCheck check = ReadPck(files, index, CheckIndex);
  if (index.IndexMissing) {
    PrintLine(console, NoTabLine(files, check.WalkedPictures));
    return TabMismatchStatus;
  }
  for (const PictureFault& fault : check.Faults) PrintLine(console, FaultLine(fault));
  if (check.Describes()) {
    PrintLine(console, DescribesLine(files, index.Count));
    return 0;
  }
  PrintLine(console, DoesNotDescribeLine(files, index.Count, check.WalkedPictures));
  return TabMismatchStatus;
}

void RebuildTabFile(const SpriteFiles& files, std::uint64_t pckSize, const PictureIndex& index, Console& console) {
  CheckTabReadable(files, index);
  if (!index.IndexMissing && ReadPck(files, index, CheckIndex).Describes()) {
    PrintLine(console, DescribesLine(files, index.Count) + " Nothing changed.");
    return;
  }
  const PictureIndex rebuilt = ReadPck(files, index, RebuiltIndex);
  const TabRewrite plan = PlanTabRewrite(files, pckSize, index, rebuilt);
  if (!index.IndexMissing) {
    PrintProgress(console, "Writing ", OldTabName(files));
    CopyOldTab(files);
    PrintDone(console);
  }
  PrintProgress(console, "Writing ", files.Tab);
  RewriteTab(files, index, plan);
  PrintDone(console);
  PrintLine(console, DescribesLine(files, rebuilt.Count));
}
