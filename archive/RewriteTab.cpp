/*
 * Rewrites the TAB file in three steps meant to run in this order: PlanTabRewrite checks and sizes
 * the change, CopyOldTab keeps the old bytes, RewriteTab overwrites them.
 */
#include "archive/RewriteTab.h"

#include <algorithm>
#include <vector>

#include "archive/WriteBackSteps.h"
#include "platform/Files.h"

std::string OldTabName(const SpriteFiles& files) { return files.Tab + "-old"; }

TabRewrite PlanTabRewrite(const OpenedSet& set, const PictureIndex& rebuilt) {
  TabRewrite plan{TabSizeOf(set), SavedIndex(rebuilt), {}};
  CheckWritable(set);
  // Nothing of the PCK file is saved: its position is its old length.
  plan.Journal = JournalFor(set, set.PckSize, plan.TabSize);
  CheckSizeLimit(set, std::nullopt, std::max(plan.TabSize.value_or(0), plan.Tab.Length()), plan.Journal);
  return plan;
}

// Needs set.Tab to hold an open file, so a set without a TAB file must skip this step.
void CopyOldTab(OpenedSet& set) {
  std::vector<std::uint8_t> bytes(set.TabSize);
  ReadBytesAt(*set.Tab, 0, bytes);
  FileHandle copy = CreateFile(OldTabName(set.Files));
  WriteBytes(copy, bytes);
  FlushFile(copy);
  CloseFile(copy);
}

void RewriteTab(OpenedSet& set, const TabRewrite& plan) {
  if (plan.TabSize) ReserveGrowth(*set.Tab, *plan.TabSize, plan.Tab.Length());
  UnderJournal(set, plan.Journal, [&] { WriteTab(set, plan.Tab); });
}
