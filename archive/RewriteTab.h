#pragma once
// A TAB file written anew for a PCK file that stays as it is (--rebuild-tab),
// as a write-back: refused before anything changes where it could not
// finish, the old TAB file first copied beside it, then the TAB file
// rewritten in place under the rollback journal, which saves the whole old
// TAB file and no byte of the PCK file.
#include <cstdint>
#include <optional>
#include <string>

#include "archive/Journal.h"
#include "archive/PictureIndex.h"
#include "archive/SpriteFiles.h"

// The copy of the old TAB file: its name with "-old" added (SPRITES.tab-old).
std::string OldTabName(const SpriteFiles& files);

struct TabRewrite {
  // The TAB file's size now; none when there is none.
  std::optional<std::uint64_t> TabSize;
  IndexUpdate Tab;
  JournalHeader Journal;
};

// What rewriting the TAB file of old as rebuilt takes, once every file it
// changes is found writable and within the file-size limit.
TabRewrite PlanTabRewrite(const SpriteFiles& files, std::uint64_t pckSize, const PictureIndex& old,
                          const PictureIndex& rebuilt);

// Copies the TAB file to OldTabName, replacing any file of that name.
void CopyOldTab(const SpriteFiles& files);

// Rewrites the TAB file of old (a new one when old was built without one).
void RewriteTab(const SpriteFiles& files, const PictureIndex& old, const TabRewrite& plan);
