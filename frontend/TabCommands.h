#pragma once
// --check and --rebuild-tab: whether a set's TAB file describes its PCK file
// (archive/IndexCheck.h), and a TAB file written anew from the walk of the
// codes (archive/RebuildIndex.h) where it does not.
#include "archive/OpenSet.h"
#include "base/Console.h"

// One line per picture held against the TAB file, then what it lists; the
// status is 0 when it describes the PCK file, TabMismatchStatus when it does
// not or there is none. Changes nothing; the set is opened for reading.
int CheckTabFile(OpenedSet& set, Console& console);

// Leaves a TAB file that describes its PCK file as it is, saying so;
// otherwise copies it to NAME.tab-old and rewrites it from the walk. The set
// is opened for writing.
void RebuildTabFile(OpenedSet& set, Console& console);
