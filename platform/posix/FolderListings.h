#pragma once
// The case-insensitive lookup of names behind FindName (Files.h): each folder
// it has looked into is listed once and kept, held open, while its
// modification time stays the same, so that looking a name up costs one look
// at its folder's time.
#include <string>

// Tells the lookup that the program created path (as FindName found it), so
// that a kept listing of its folder stays whole without reading it again.
void NoteCreated(const std::string& path);

// Tells the lookup that the program removed path (as FindName found it).
void NoteRemoved(const std::string& path);
