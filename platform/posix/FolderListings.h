#pragma once
// The case-insensitive lookup of names behind FindName (Files.h): each folder
// it has looked into is listed once and kept, held open, while its
// modification time stays the same, so that looking a name up costs one look
// at its folder's time.
#include <string>

// What a lookup found for a name: the path to give the system, and the
// folder, the spelling within it and its lower-case form.
struct NameLookup {
  std::string Path;
  std::string Folder;
  std::string Entry;
  std::string Lower;  // empty where the folder could not be listed
  bool Standing = false;  // a file of that spelling (but for case) is there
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
