#pragma once
// Folders: what one holds, whether a name leads to one, and making one with
// the folders above it. Names are matched without regard to ASCII case where
// they do not stand as written, as files' are (FindName in Files.h).
#include <cstdint>
#include <string>
#include <vector>

enum class EntryKind : std::uint8_t {
  File,    // a regular file, or a link to one
  Folder,  // a folder itself, never a link to one: a walk that followed links could come back to where it began
  Other,   // anything else: a link to a folder, a broken link, a device, a pipe
};

struct FolderEntry {
  std::string Name;  // spelled as the folder holds it
  EntryKind Kind;
};

// Everything the folder holds but "." and "..", in no particular order. A
// folder that cannot be read is the FileError of its "open" (or "read").
std::vector<FolderEntry> ListFolder(const std::string& folder);

// True when the name leads to a folder, links followed.
bool IsFolder(const std::string& name);

// Makes the folder and every missing folder above it; a part that stands as
// a folder already is taken as it is. A part that cannot be made is the
// FileError of its "create", named as far as the path goes up to it.
void MakeFolders(const std::string& folder);
