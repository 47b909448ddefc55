// Folders on POSIX systems: read through a directory stream, each entry's
// kind from the stream where it says so, else from the entry itself.
#include "platform/Folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "base/Failures.h"
#include "platform/Files.h"
#include "platform/posix/FolderListings.h"

namespace {

struct CloseFolder {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  return EntryKind::Other;
}

// A link counts as what it leads to, but for a folder, which a walk does
// not enter through a link.
EntryKind KindOf(int folder, const dirent& entry) {
  if (entry.d_type == DT_REG) return EntryKind::File;
  if (entry.d_type == DT_DIR) return EntryKind::Folder;
  struct stat info;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return EntryKind::Other;
  if (::fstatat(folder, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
  if (!S_ISLNK(info.st_mode)) return KindOfMode(info.st_mode);
  if (::fstatat(folder, entry.d_name, &info, 0) != 0) return EntryKind::Other;
  return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

bool IsFolderAsFound(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  const std::string found = folder.empty() ? std::string(".") : FindName(folder);
  const std::unique_ptr<DIR, CloseFolder> dir(::opendir(found.c_str()));
  if (!dir) throw FileError{errno, "open", folder};
  std::vector<FolderEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({name, KindOf(::dirfd(dir.get()), *entry)});
  }
  if (errno != 0) throw FileError{errno, "read", folder};
  return entries;
}

bool IsFolder(const std::string& name) { return !name.empty() && IsFolderAsFound(FindName(name)); }

void MakeFolders(const std::string& folder) {
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    // A doubled or a last "/" adds no folder.
    if (!part.empty() && !part.ends_with('/')) {
      const std::string found = FindName(part);
      if (!IsFolderAsFound(found)) {
        if (::mkdir(found.c_str(), 0777) == 0) {
          NoteCreatedExactly(found);
        } else {
          // Another run may have made it meanwhile.
          const int code = errno;
          if (code != EEXIST || !IsFolderAsFound(found)) throw FileError{code, "create", part};
        }
      }
    }
    if (end == std::string::npos) return;
  }
}
