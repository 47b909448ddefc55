#pragma once
// The one door through which the pair changes: a plan of the whole change
// (archive/WriteBackPlan.h) run on the set opened for writing, under the
// rollback journal (archive/Journal.h), by the rules at the top of
// WriteBack.cpp. r and --rebuild-tab go through it, and so does any change
// of many pictures.
#include <functional>

#include "archive/OpenSet.h"
#include "archive/WriteBackPlan.h"

// Runs plan on set: refuses what it could not finish before anything
// changes, runs onceChecked (what a command does once the write-back is
// known to be possible: the rebuild copies the old TAB file), sets room
// aside for what grows, writes the journal, changes the pair, flushes it,
// deletes the journal, and leaves set as the pair then stands. Should a call
// fail on the way, the pair is put back from the journal before the failure
// travels on.
void WriteBack(OpenedSet& set, const WriteBackPlan& plan, const std::function<void()>& onceChecked = {});
