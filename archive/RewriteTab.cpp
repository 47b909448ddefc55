#include "archive/RewriteTab.h"

#include <algorithm>
#include <vector>

#include "archive/WriteBackSteps.h"
#include "platform/Files.h"

std::string OldTabName(const SpriteFiles& files) { return files.Tab + "-old"; }

TabRewrite PlanTabRewrite(const SpriteFiles& files, std::uint64_t pckSize, const PictureIndex& old,
                          const PictureIndex& rebuilt) {
  TabRewrite plan{TabSize(files, old), SavedIndex(rebuilt), {}};
  CheckWritable(files, old);
  plan.Journal = JournalFor(files, pckSize, pckSize, plan.TabSize);
  CheckSizeLimit(files.Tab, std::max(plan.TabSize.value_or(0), plan.Tab.Length()));
  CheckSizeLimit(JournalName(files), JournalSize(plan.Journal));
  return plan;
}

void CopyOldTab(const SpriteFiles& files) {
  FileHandle tab = OpenForReading(files.Tab);
  std::vector<std::uint8_t> bytes(FileSize(tab));
  ReadBytes(tab, bytes);
  CloseFile(tab);
  FileHandle copy = CreateFile(OldTabName(files));
  WriteBytes(copy, bytes);
  FlushFile(copy);
  CloseFile(copy);
}

void RewriteTab(const SpriteFiles& files, const PictureIndex& old, const TabRewrite& plan) {
  if (plan.TabSize) ReserveGrowth(files.Tab, *plan.TabSize, plan.Tab.Length());
  UnderJournal(files, plan.Journal, [&] {
    SaveIndex(files, old, plan.Tab);
    if (old.IndexMissing) FlushFolderOf(files.Tab);
  });
}
