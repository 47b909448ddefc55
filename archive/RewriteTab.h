#pragma once
// A TAB file written anew for a PCK file that stays as it is (--rebuild-tab),
// as a write-back on the set opened for writing: refused before anything
// changes where it could not finish, the old TAB file first copied beside
// it, then the TAB file rewritten in place under the rollback journal, which
// saves the whole old TAB file and no byte of the PCK file.
#include <cstdint>
#include <optional>
#include <string>

#include "archive/Journal.h"
#include "archive/OpenSet.h"
#include "archive/PictureIndex.h"

// The copy of the old TAB file: its name with "-old" added (SPRITES.tab-old).
std::string OldTabName(const SpriteFiles& files);

struct TabRewrite {
  // The TAB file's size now; none when there is none.
  std::optional<std::uint64_t> TabSize;
  IndexUpdate Tab;
  JournalHeader Journal;
};

// What rewriting the TAB file of set as rebuilt takes, once every file it
// changes is found writable and within the file-size limit.
TabRewrite PlanTabRewrite(const OpenedSet& set, const PictureIndex& rebuilt);

// Copies the held TAB file to OldTabName, replacing any file of that name.
void CopyOldTab(OpenedSet& set);

// Rewrites the TAB file of set (a new one when its index was built without
// one).
void RewriteTab(OpenedSet& set, const TabRewrite& plan);
