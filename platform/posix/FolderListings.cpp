#include "platform/posix/FolderListings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/Files.h"

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// The names of one folder, read once and kept while the folder's
// modification time stays the same: a folder changes its time whenever a
// name is added, removed or renamed. The folder stays open, so that a look at
// its time needs no walk along its path.
struct FolderListing {
  int Descriptor = -1;
  timespec Modified{};
  // Each name under its lower-case form.
  std::unordered_multimap<std::string, std::string> Names;
  // The program added a name since the time was last looked at: the next
  // change of the time is its own and needs no new reading of the names.
  bool OwnChange = false;

  void Add(const std::string& name) { Names.emplace(Lower(name), name); }
  // Whether name stands in the folder, spelled exactly so; lower is its
  // lower-case form.
  bool Has(const std::string& lower, const std::string& name) const {
    const auto [first, end] = Names.equal_range(lower);
    for (auto entry = first; entry != end; ++entry)
      if (entry->second == name) return true;
    return false;
  }

  // The exact spelling when it is there; else the first of the others in
  // byte order; else nothing, and part stays as written.
  const std::string* Spelling(const std::string& lower, const std::string& part) const {
    const auto [first, end] = Names.equal_range(lower);
    if (first == end) return nullptr;
    const std::string* chosen = &first->second;
    for (auto other = first; other != end; ++other) {
      if (other->second == part) return &other->second;
      if (other->second < *chosen) chosen = &other->second;
    }
    return chosen;
  }
};

// Enough for the folders of one run; a lookup in yet another folder starts
// the collection afresh, so that open folders stay few.
constexpr std::size_t MaxListings = 16;

// Listings by folder, each under its path as the lookup found it: empty for
// the current folder, otherwise ending in "/". They last as long as the
// process; taking them apart at its end would only cost time.
using ListingMap = std::map<std::string, FolderListing, std::less<>>;
ListingMap& Listings() {
  static auto* listings = new ListingMap;
  return *listings;
}

// Names that were found standing in their folder, by the name as asked for:
// a file the program opens again and again (the PCK file of a whole export)
// is looked up once. They are forgotten whenever a kept folder turns out to
// have changed behind the program's back, and one by one when the program
// adds a name of the same spelling but for case.
struct FoundName {
  std::string Path;
  std::string Folder;      // as FolderPart gives it
  std::string LowerEntry;  // the name in the folder, in lower case
};
std::unordered_map<std::string, FoundName>& FoundNames() {
  static auto* found = new std::unordered_map<std::string, FoundName>;
  return *found;
}

void Forget(ListingMap::iterator listing) {
  ::close(listing->second.Descriptor);
  Listings().erase(listing);
  FoundNames().clear();
}

void ForgetAll() {
  while (!Listings().empty()) Forget(Listings().begin());
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The folder's modification time; none once the folder has been removed (its
// descriptor still works, but it holds no names any more).
std::optional<timespec> FolderTime(int descriptor) {
  struct stat info;
  if (::fstat(descriptor, &info) != 0 || info.st_nlink == 0) return std::nullopt;
  return info.st_mtim;
}

// Reads the folder's names through its descriptor, from the start.
bool ReadNames(FolderListing& listing) {
  const int copy = ::dup(listing.Descriptor);
  if (copy < 0) return false;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return false;
  }
  ::rewinddir(dir);
  listing.Names.clear();
  while (const dirent* entry = ::readdir(dir)) listing.Add(entry->d_name);
  ::closedir(dir);
  return true;
}

// The listing of folder as it stands now, or nullptr when it cannot be read;
// missing tells whether the folder is not there at all as written.
const FolderListing* CurrentListing(std::string_view folder, bool& missing) {
  missing = false;
  if (auto kept = Listings().find(folder); kept != Listings().end()) {
    FolderListing& listing = kept->second;
    if (const std::optional<timespec> modified = FolderTime(listing.Descriptor)) {
      const bool ownChange = std::exchange(listing.OwnChange, false);
      if (SameTime(*modified, listing.Modified)) return &listing;
      listing.Modified = *modified;
      if (ownChange) return &listing;
      // The time is taken before the names: a change between the two makes
      // the next look read them again.
      FoundNames().clear();
      if (ReadNames(listing)) return &listing;
    }
    Forget(kept);
  }

  const std::string path(folder.empty() ? "." : folder);
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    missing = errno == ENOENT || errno == ENOTDIR;
    return nullptr;
  }
  if (Listings().size() >= MaxListings) ForgetAll();
  const auto [added, _] = Listings().try_emplace(std::string(folder));
  added->second.Descriptor = descriptor;
  const std::optional<timespec> modified = FolderTime(descriptor);
  if (!modified || !ReadNames(added->second)) {
    Forget(added);
    return nullptr;
  }
  added->second.Modified = *modified;
  return &added->second;
}

// The folder part of path up to and including its last "/"; empty for a
// name in the current folder.
std::string_view FolderPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// A name added to or removed from folder changes how the names found there
// before under the same spelling but for case are found.
void ForgetFoundNames(std::string_view folder, const std::string& lowerEntry) {
  std::erase_if(FoundNames(), [&](const auto& known) {
    return known.second.LowerEntry == lowerEntry && known.second.Folder == folder;
  });
}

}  // namespace

NameLookup LookUpName(const std::string& name) {
  NameLookup lookup;
  if (name.empty()) return lookup;
  if (const auto known = FoundNames().find(name); known != FoundNames().end()) {
    lookup.Path = known->second.Path;
    lookup.Standing = true;
    return lookup;
  }
  const std::string_view folder = FolderPart(name);
  const std::string_view part = std::string_view(name).substr(folder.size());
  // The folder as written is looked at once; only when it is not there are
  // its own parts looked up.
  lookup.Folder = folder;
  bool missing = false;
  const FolderListing* listing = CurrentListing(lookup.Folder, missing);
  if (missing && !folder.empty()) {
    lookup.Folder = FindName(std::string(folder.substr(0, folder.size() - 1))) + "/";
    if (lookup.Folder != folder) listing = CurrentListing(lookup.Folder, missing);
  }
  lookup.Entry = part;
  if (listing == nullptr || part.empty() || part == "." || part == "..") {
    lookup.Path = lookup.Folder + lookup.Entry;
    return lookup;
  }
  lookup.Lower = Lower(part);
  if (const std::string* spelling = listing->Spelling(lookup.Lower, lookup.Entry)) {
    lookup.Entry = *spelling;
    lookup.Standing = true;
  }
  lookup.Path = lookup.Folder + lookup.Entry;
  if (lookup.Standing) FoundNames().emplace(name, FoundName{lookup.Path, lookup.Folder, lookup.Lower});
  return lookup;
}

std::string FindName(const std::string& name) { return LookUpName(name).Path; }

void NoteCreated(const NameLookup& created) {
  // Emptying a file that was there changes nothing of the folder.
  if (created.Standing || created.Lower.empty()) return;
  const auto kept = Listings().find(created.Folder);
  if (kept == Listings().end()) return;
  kept->second.Names.emplace(created.Lower, created.Entry);
  kept->second.OwnChange = true;
  ForgetFoundNames(created.Folder, created.Lower);
}

void NoteRemoved(const std::string& path) {
  const std::string_view folder = FolderPart(path);
  const std::string_view entry = std::string_view(path).substr(folder.size());
  const std::string lower = Lower(entry);
  ForgetFoundNames(folder, lower);
  const auto kept = Listings().find(folder);
  if (kept == Listings().end()) return;
  auto [first, end] = kept->second.Names.equal_range(lower);
  for (; first != end; ++first) {
    if (first->second == entry) {
      kept->second.Names.erase(first);
      kept->second.OwnChange = true;
      return;
    }
  }
}

void NoteCreatedExactly(const std::string& path) {
  NameLookup created;
  created.Path = path;
  created.Folder = FolderPart(path);
  created.Entry = path.substr(created.Folder.size());
  created.Lower = Lower(created.Entry);
  NoteCreated(created);
}
