/*
 * Plans a write-back that changes only the TAB file, and copies the old one block by block.
 */
#include "archive/RewriteTab.h"

#include "archive/Splice.h"
#include "platform/Files.h"

std::string OldTabName(const SpriteFiles& files) { return files.Tab + "-old"; }

WriteBackPlan PlanTabRewrite(const OpenedSet& set, const PictureIndex& rebuilt) {
  // Nothing of the PCK file changes: its splice is empty at its end.
  const std::uint64_t pckSize = PckSizeOf(set);
  // From equals To, so Shift is 0 and the journal saves no PCK byte.
  WriteBackPlan plan{{pckSize, pckSize, {}}, SavedIndex(rebuilt), rebuilt};
  plan.After.IndexMissing = false;
  return plan;
}

void CopyOldTab(OpenedSet& set) {
  // Needs a set whose TAB file is open.
  TabPart& tab = *set.Tab;
  HeldTabBytes bytes(tab);
  FileHandle copy = CreateFreshFile(OldTabName(set.Files), *tab.File);
  ForEachBlock(bytes, 0, tab.Size, [&copy](std::uint64_t, std::span<const std::uint8_t> block) { WriteBytes(copy, block); });
  FlushFile(copy);
  CloseFile(copy);
}
