#pragma once
// What the PCK-File words of x, --check and --rebuild-tab name. The first
// word is a set, or a folder that holds none of that name: then every set
// in the folder and below it. Each later word that names a set or a folder
// is one more; any other later word is not read. A first word -1 or -2
// that names no set is an option in the wrong place: no later word is read.
#include <cstddef>
#include <string>
#include <vector>

#include "frontend/RunSettings.h"

struct NamedSet {
  // The set's name as every message shows it, without an extension: the
  // word as given, or a folder word joined with the set's path below it.
  std::string BaseName;
  // That path below the folder word, parts spelled as the folders hold
  // them; for a set word its file-name part.
  std::string Below;
};

struct SetWords {
  std::vector<NamedSet> Sets;
  // A folder among the words, or more than one set: each set's output is a
  // block of its own and the run ends with a summary.
  bool Several = false;
  // The later words that name neither a set nor a folder.
  std::vector<std::string> Unread;
};

// The words from words[first] on (a PCK-File beyond the words is the set
// ""). In a folder, a set is each PCK file, its
// extension matched without regard to case, and the sets come in byte order
// of their paths; a link to a folder is not entered. A folder that cannot be
// read is the FileError of reading it.
SetWords ReadSetWords(const std::vector<std::string>& words, std::size_t first);

// The set a run of the command works on: its BaseName and, for x, the folder
// its pictures go into. Of several sets each has a folder of its own, named
// after it: beside its PCK file, or with --out under that folder at the
// set's path below its word. A single set's pictures go beside its PCK
// file, or into the --out folder itself. A sheet (--sheet x) goes beside
// its PCK file, or into the --out folder at the folder of the set's path
// below its word.
void PlaceSet(const NamedSet& set, bool several, RunSettings& settings);
