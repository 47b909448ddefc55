#include "platform/posix/FolderListings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/Files.h"
#include "platform/posix/FolderNames.h"

// The names of one folder, read once and kept while the folder's
// modification time stays the same: a folder changes its time whenever a
// name is added, removed or renamed. The folder stays open, so that a look at
// its time needs no walk along its path, nor a new open to read it again.
struct FolderListing {
  DIR* Folder = nullptr;
  timespec Modified{};
  FolderNames Names;
  // The program added or removed a name since the time was last looked at:
  // the next change of the time is its own and needs no new reading.
  bool OwnChange = false;
  // Trusted to the end of the run (TrustFolderListing): its time is never
  // looked at again.
  bool Trusted = false;
};

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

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

// The trusted folders by their path as written, each with its path as the
// lookup found it and its listing: the folder of x's pictures, written
// "units/" where the folder is UNITS, is found once.
struct TrustedFolder {
  std::string Folder;
  FolderListing* Listing;
};
using TrustedMap = std::map<std::string, TrustedFolder, std::less<>>;
TrustedMap& TrustedFolders() {
  static auto* trusted = new TrustedMap;
  return *trusted;
}

// Names that were found standing, by the name as asked for: a file the
// program looks up again and again (the PCK file) is looked up once. They
// are forgotten whenever a kept folder turns out to have changed behind the
// program's back, and one by one when the program adds or removes a name of
// the same spelling but for case.
struct FoundName {
  std::string Path;
  std::size_t EntryAt = 0;  // where the name within its folder starts in Path
};
std::unordered_map<std::string, FoundName>& FoundNames() {
  static auto* found = new std::unordered_map<std::string, FoundName>;
  return *found;
}

void Forget(ListingMap::iterator listing) {
  ::closedir(listing->second.Folder);
  std::erase_if(TrustedFolders(), [&](const auto& trusted) { return trusted.second.Listing == &listing->second; });
  Listings().erase(listing);
  FoundNames().clear();
}

void ForgetAll() {
  while (!Listings().empty()) Forget(Listings().begin());
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The folder's modification time; none once the folder has been removed (it
// is still open, but it holds no names any more).
std::optional<timespec> FolderTime(DIR* folder) {
  struct stat info;
  if (::fstat(::dirfd(folder), &info) != 0 || info.st_nlink == 0) return std::nullopt;
  return info.st_mtim;
}

// Reads the folder's names from where its reading stands: its start, for a
// folder just opened or rewound.
bool ReadNames(FolderListing& listing) {
  listing.Names.Clear();
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing.Folder);
    if (entry == nullptr) return errno == 0;
    listing.Names.Add(entry->d_name);
  }
}

// The listing of folder as it stands now (as the program left it, for a
// trusted one), or nullptr when it cannot be read; missing tells whether the
// folder is not there at all as written.
FolderListing* CurrentListing(std::string_view folder, bool& missing) {
  missing = false;
  if (auto kept = Listings().find(folder); kept != Listings().end()) {
    FolderListing& listing = kept->second;
    if (listing.Trusted) return &listing;
    if (const std::optional<timespec> modified = FolderTime(listing.Folder)) {
      const bool ownChange = std::exchange(listing.OwnChange, false);
      if (SameTime(*modified, listing.Modified)) return &listing;
      listing.Modified = *modified;
      if (ownChange) return &listing;
      // The time is taken before the names: a change between the two makes
      // the next look read them again.
      FoundNames().clear();
      ::rewinddir(listing.Folder);
      if (ReadNames(listing)) return &listing;
    }
    Forget(kept);
  }

  const std::string path(folder.empty() ? "." : folder);
  DIR* opened = ::opendir(path.c_str());
  if (opened == nullptr) {
    missing = errno == ENOENT || errno == ENOTDIR;
    return nullptr;
  }
  if (Listings().size() >= MaxListings) ForgetAll();
  const auto [added, _] = Listings().try_emplace(std::string(folder));
  added->second.Folder = opened;
  const std::optional<timespec> modified = FolderTime(opened);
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
void ForgetFoundNames(std::string_view folder, std::string_view entry) {
  std::erase_if(FoundNames(), [&](const auto& known) {
    const std::string_view path(known.second.Path);
    return path.substr(0, known.second.EntryAt) == folder && SameButCase(path.substr(known.second.EntryAt), entry);
  });
}

// Whether anything stands under exactly this name (a link to nothing too).
bool Stands(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The spelling of part in the listing, or part as written.
NameLookup FoundIn(FolderListing& listing, std::string_view folder, std::string_view part) {
  NameLookup lookup;
  lookup.Listing = &listing;
  const std::string_view spelling = listing.Names.Spelling(part);
  lookup.Standing = !spelling.empty();
  lookup.EntryAt = folder.size();
  lookup.Path.reserve(folder.size() + part.size());
  lookup.Path.append(folder).append(lookup.Standing ? spelling : part);
  return lookup;
}

// The name in the folder as written, before any listing is read: the name
// itself, or else the name with every ASCII letter of its last part in upper
// case, which is the first in byte order of all the spellings of the name but
// for case (an upper-case letter comes before its lower-case one). Game files
// are upper case, so most lookups end here.
std::optional<NameLookup> FoundStanding(const std::string& name, std::string_view folder, std::string_view part) {
  NameLookup lookup;
  lookup.Standing = true;
  if (Stands(name)) {
    lookup.Path = name;
    return lookup;
  }
  std::string upper(folder);
  for (const char c : part) upper += UpperAscii(c);
  if (upper == name || !Stands(upper)) return std::nullopt;
  lookup.Path = std::move(upper);
  return lookup;
}

}  // namespace

NameLookup LookUpName(const std::string& name) {
  NameLookup lookup;
  lookup.Path = name;
  if (name.empty()) return lookup;
  const std::string_view folder = FolderPart(name);
  const std::string_view part = std::string_view(name).substr(folder.size());
  const bool entry = !part.empty() && part != "." && part != "..";
  if (const auto trusted = TrustedFolders().find(folder); trusted != TrustedFolders().end() && entry)
    return FoundIn(*trusted->second.Listing, trusted->second.Folder, part);
  if (const auto known = FoundNames().find(name); known != FoundNames().end()) {
    lookup.Path = known->second.Path;
    lookup.Standing = true;
    return lookup;
  }
  // A folder that is read already answers from its listing; any other first
  // asks the system for the name as written and in upper case.
  if (entry && Listings().find(folder) == Listings().end()) {
    if (std::optional<NameLookup> standing = FoundStanding(name, folder, part)) {
      FoundNames().emplace(name, FoundName{standing->Path, folder.size()});
      return *std::move(standing);
    }
  }

  // The folder as written is looked at once; only when it is not there are
  // its own parts looked up.
  std::string found(folder);
  bool missing = false;
  FolderListing* listing = CurrentListing(found, missing);
  if (missing && !folder.empty()) {
    found = FindName(std::string(folder.substr(0, folder.size() - 1))) + "/";
    if (found != folder) listing = CurrentListing(found, missing);
  }
  if (listing == nullptr || !entry) {
    lookup.Path = found.append(part);
    return lookup;
  }
  lookup = FoundIn(*listing, found, part);
  if (lookup.Standing) FoundNames().emplace(name, FoundName{lookup.Path, lookup.EntryAt});
  return lookup;
}

std::string FindName(const std::string& name) { return LookUpName(name).Path; }

void TrustFolderListing(const std::string& name) {
  const std::string_view written = FolderPart(name);
  std::string found(written);
  bool missing = false;
  FolderListing* listing = CurrentListing(found, missing);
  if (missing && !written.empty()) {
    found = FindName(std::string(written.substr(0, written.size() - 1))) + "/";
    listing = found == written ? nullptr : CurrentListing(found, missing);
  }
  if (listing == nullptr) return;
  listing->Trusted = true;
  TrustedFolders().insert_or_assign(std::string(written), TrustedFolder{std::move(found), listing});
}

void NoteCreated(const NameLookup& created) {
  // Emptying a file that was there changes nothing of the folder.
  if (created.Standing || created.Listing == nullptr) return;
  const std::string_view path(created.Path);
  const std::string_view entry = path.substr(created.EntryAt);
  created.Listing->Names.Add(entry);
  created.Listing->OwnChange = true;
  ForgetFoundNames(path.substr(0, created.EntryAt), entry);
}

void NoteRemoved(const std::string& path) {
  const std::string_view folder = FolderPart(path);
  const std::string_view entry = std::string_view(path).substr(folder.size());
  ForgetFoundNames(folder, entry);
  const auto kept = Listings().find(folder);
  if (kept == Listings().end()) return;
  if (kept->second.Names.Remove(entry)) kept->second.OwnChange = true;
}

void NoteCreatedExactly(const std::string& path) {
  NameLookup created;
  created.Path = path;
  created.EntryAt = FolderPart(path).size();
  if (const auto kept = Listings().find(path.substr(0, created.EntryAt)); kept != Listings().end())
    created.Listing = &kept->second;
  NoteCreated(created);
}
