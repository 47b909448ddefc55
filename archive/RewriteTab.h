#pragma once
// A TAB file written anew for a PCK file that stays as it is (--rebuild-tab):
// the plan for WriteBack (archive/WriteBack.h), whose journal saves the
// whole old TAB file and no byte of the PCK file, and the copy of the old
// TAB file made beside it before the journal.
#include <string>

#include "archive/OpenSet.h"
#include "archive/PictureIndex.h"
#include "archive/WriteBackPlan.h"

// The copy of the old TAB file: its name with "-old" added (SPRITES.tab-old).
std::string OldTabName(const SpriteFiles& files);

// The plan that writes the TAB file of set anew as rebuilt lists it (a new
// one when its index was built without one); rebuilt ends where the PCK
// file ends.
WriteBackPlan PlanTabRewrite(const OpenedSet& set, const PictureIndex& rebuilt);

// Copies the held TAB file to OldTabName, made new with the TAB file's
// permission bits in place of any regular file of that name; a link, a pipe,
// a device or a folder there refuses as CreateFreshFile does.
void CopyOldTab(OpenedSet& set);
