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

// What read(source, index) makes of the PCK file's bytes, read once for it
// through the held PCK file.
template <typename Read>
auto ReadPck(OpenedSet& set, Read&& read) {
  FileSource source(set.Pck);
  return read(source, set.Index);
}

}  // namespace

int CheckTabFile(OpenedSet& set, Console& console) {
  const SpriteFiles& files = set.Files;
  const PictureIndex& index = set.Index;
  CheckTabReadable(files, index);
  const IndexCheck check = ReadPck(set, CheckIndex);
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

void RebuildTabFile(OpenedSet& set, Console& console) {
  const SpriteFiles& files = set.Files;
  const PictureIndex& index = set.Index;
  CheckTabReadable(files, index);
  if (!index.IndexMissing && ReadPck(set, CheckIndex).Describes()) {
    PrintLine(console, DescribesLine(files, index.Count) + " Nothing changed.");
    return;
  }
  const PictureIndex rebuilt = ReadPck(set, RebuiltIndex);
  const TabRewrite plan = PlanTabRewrite(set, rebuilt);
  if (!index.IndexMissing) {
    PrintProgress(console, "Writing ", OldTabName(files));
    CopyOldTab(set);
    PrintDone(console);
  }
  PrintProgress(console, "Writing ", files.Tab);
  RewriteTab(set, plan);
  PrintDone(console);
  PrintLine(console, DescribesLine(files, rebuilt.Count));
}
