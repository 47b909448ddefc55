#include "platform/FolderListings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/Files.h"

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(const std::string& text) {
  std::string lower = text;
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

  void Add(const std::string& name) { Names.emplace(Lower(name), name); }

  // The exact spelling when it is there; else the first of the others in
  // byte order; else part as written.
  std::string Spelling(const std::string& part) const {
    const auto [first, end] = Names.equal_range(Lower(part));
    if (first == end) return part;
    const std::string* chosen = &first->second;
    for (auto other = first; other != end; ++other) {
      if (other->second == part) return part;
      if (other->second < *chosen) chosen = &other->second;
    }
    return *chosen;
  }
};

// Enough for the folders of one run; a lookup in yet another folder starts
// the collection afresh, so that open folders stay few.
constexpr std::size_t MaxListings = 16;

// Listings by folder, each under its path as the lookup found it: empty for
// the current folder, otherwise ending in "/". They last as long as the
// process; taking them apart at its end would only cost time.
using ListingMap = std::map<std::string, FolderListing>;
ListingMap& Listings() {
  static auto* listings = new ListingMap;
  return *listings;
}

void Forget(ListingMap::iterator listing) {
  ::close(listing->second.Descriptor);
  Listings().erase(listing);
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
const FolderListing* CurrentListing(const std::string& folder, bool& missing) {
  missing = false;
  if (auto kept = Listings().find(folder); kept != Listings().end()) {
    FolderListing& listing = kept->second;
    if (const std::optional<timespec> modified = FolderTime(listing.Descriptor)) {
      if (SameTime(*modified, listing.Modified)) return &listing;
      // The time is taken before the names: a change between the two makes
      // the next look read them again.
      listing.Modified = *modified;
      if (ReadNames(listing)) return &listing;
    }
    Forget(kept);
  }

  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    missing = errno == ENOENT || errno == ENOTDIR;
    return nullptr;
  }
  if (Listings().size() >= MaxListings) ForgetAll();
  const auto [added, _] = Listings().try_emplace(folder);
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
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string FindName(const std::string& name) {
  if (name.empty()) return name;
  const std::string folder = FolderPart(name);
  const std::string part = name.substr(folder.size());
  // The folder as written is looked at once; only when it is not there are
  // its own parts looked up.
  std::string found = folder;
  bool missing = false;
  const FolderListing* listing = CurrentListing(found, missing);
  if (missing && !folder.empty()) {
    found = FindName(folder.substr(0, folder.size() - 1)) + "/";
    if (found != folder) listing = CurrentListing(found, missing);
  }
  if (listing == nullptr || part.empty() || part == "." || part == "..") return found + part;
  return found + listing->Spelling(part);
}

void NoteCreated(const std::string& path) {
  const std::string folder = FolderPart(path);
  const auto kept = Listings().find(folder);
  if (kept == Listings().end()) return;
  const std::optional<timespec> modified = FolderTime(kept->second.Descriptor);
  if (!modified) {
    Forget(kept);
    return;
  }
  kept->second.Add(path.substr(folder.size()));
  kept->second.Modified = *modified;
}
