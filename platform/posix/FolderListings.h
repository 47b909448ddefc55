#pragma once
// The case-insensitive lookup of names behind FindName (Files.h). A name in
// a folder not read yet is first asked for as written and with its last
// part in upper case; only when neither stands is its folder read. Each
// folder read is kept, held open, while its modification time stays the
// same, so that looking a name up there again costs one look at that time;
// the folder that x writes its pictures into is trusted to the end of the
// run (TrustFolderListing) and costs nothing. A name found standing is
// remembered.
#include <cstddef>
#include <string>

struct FolderListing;

// What a lookup found for a name: the path to give the system.
struct NameLookup {
  std::string Path;
  std::size_t EntryAt = 0;  // where the name within its folder starts in Path
  bool Standing = false;    // a file of that spelling (but for case) is there
  // The kept listing of the path's folder that the name was looked up in,
  // if any; it lasts until the next lookup.
  FolderListing* Listing = nullptr;
};

// FindName's lookup, whole.
NameLookup LookUpName(const std::string& name);

// Tells the lookup that the program created the file it looked up, so that
// a kept listing of its folder stays whole without reading it again.
void NoteCreated(const NameLookup& created);

// The same for a file created under exactly the name path.
void NoteCreatedExactly(const std::string& path);

// Tells the lookup that the program removed path (as FindName found it).
void NoteRemoved(const std::string& path);
