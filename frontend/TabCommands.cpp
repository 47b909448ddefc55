#include "frontend/TabCommands.h"

#include "archive/IndexCheck.h"
#include "archive/RebuildIndex.h"
#include "archive/RewriteTab.h"
#include "archive/WriteBack.h"
#include "base/Failures.h"
#include "frontend/CheckMessages.h"
#include "frontend/Messages.h"
#include "platform/Files.h"

namespace {

// A TAB file that is there but could not be read when the index was built
// (a folder, a file without read permission) is not taken for a missing one:
// the check ends with the failure of reading it.
void CheckTabReadable(const OpenedSet& set) {
  if (set.Tab && !set.Tab->File) throw *set.Tab->ReadFailure;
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
  CheckTabReadable(set);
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
  CheckTabReadable(set);
  const bool tabHeld = !set.Index.IndexMissing;
  if (tabHeld && ReadPck(set, CheckIndex).Describes()) {
    PrintLine(console, DescribesLine(files, set.Index.Count) + " Nothing changed.");
    return;
  }
  const PictureIndex rebuilt = ReadPck(set, RebuiltIndex);
  // The copy of the old TAB file is made once the write-back is known to be
  // possible, and before its journal.
  WriteBack(set, PlanTabRewrite(set, rebuilt), [&] {
    if (tabHeld) {
      PrintProgress(console, "Writing ", OldTabName(files));
      CopyOldTab(set);
      PrintDone(console);
    }
    PrintProgress(console, "Writing ", files.Tab);
  });
  PrintDone(console);
  PrintLine(console, DescribesLine(files, rebuilt.Count));
}
