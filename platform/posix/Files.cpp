#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "base/Failures.h"
#include "platform/FileCallWatch.h"

namespace {

[[noreturn]] void Raise(int code, const char* operation, const std::string& name) {
  throw FileError{code, operation, name};
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// Folder listings by lower-case name, read once per folder and kept while the
// folder's modification time stays the same, so that creating many files in
// one folder (the export of a whole set) does not read the folder each time.
struct FolderListing {
  timespec Modified{};
  std::map<std::string, std::string> ByLowerName;  // the first name in byte order
};

std::map<std::string, FolderListing>& Listings() {
  static std::map<std::string, FolderListing> listings;
  return listings;
}

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

std::optional<timespec> ModifiedTime(const std::string& folder) {
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0) return std::nullopt;
  return info.st_mtim;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

void AddToListing(FolderListing& listing, const std::string& entryName) {
  auto [slot, added] = listing.ByLowerName.try_emplace(Lower(entryName), entryName);
  if (!added && entryName < slot->second) slot->second = entryName;
}

const FolderListing* ListFolder(const std::string& folder) {
  const std::string path = folder.empty() ? "." : folder;
  const std::optional<timespec> modified = ModifiedTime(path);
  if (!modified) return nullptr;
  auto cached = Listings().find(path);
  if (cached != Listings().end() && SameTime(cached->second.Modified, *modified)) return &cached->second;

  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return nullptr;
  FolderListing listing;
  listing.Modified = *modified;
  while (const dirent* entry = ::readdir(dir)) {
    AddToListing(listing, entry->d_name);
  }
  ::closedir(dir);
  return &(Listings()[path] = std::move(listing));
}

// The entry of folder that matches part without regard to case, if any.
std::optional<std::string> MatchInFolder(const std::string& folder, const std::string& part) {
  const FolderListing* listing = ListFolder(folder);
  if (listing == nullptr) return std::nullopt;
  const auto match = listing->ByLowerName.find(Lower(part));
  if (match == listing->ByLowerName.end()) return std::nullopt;
  return match->second;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Keeps a listing read before the program created path up to date.
void NoteCreated(const std::string& path) {
  const std::string folder = FolderOf(path);
  auto cached = Listings().find(folder);
  if (cached == Listings().end()) return;
  const std::optional<timespec> modified = ModifiedTime(folder);
  if (!modified) return;
  const std::size_t slash = path.rfind('/');
  AddToListing(cached->second, slash == std::string::npos ? path : path.substr(slash + 1));
  cached->second.Modified = *modified;
}

// fsync, tried again when a signal interrupts it; 0 or the error number.
int Sync(int fd) {
  while (::fsync(fd) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

// A listing read before the program removed path no longer holds; the next
// lookup reads the folder again.
void NoteRemoved(const std::string& path) { Listings().erase(FolderOf(path)); }

FileHandle OpenWith(const std::string& name, int flags, const char* operation) {
  NoteFileCall(operation, name);
  const std::string found = FindName(name);
  int fd;
  do {
    fd = ::open(found.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Raise(errno, operation, name);
  if ((flags & O_CREAT) != 0) NoteCreated(found);
  return FileHandle(fd, name);
}

}  // namespace

FileHandle::FileHandle(int descriptor, std::string name) : Fd(descriptor), FileName(std::move(name)) {}

FileHandle::FileHandle(FileHandle&& other) noexcept : Fd(other.Fd), FileName(std::move(other.FileName)) {
  other.Fd = -1;
}

FileHandle::~FileHandle() {
  if (Fd >= 0) ::close(Fd);
}

FileHandle OpenForReading(const std::string& name) { return OpenWith(name, O_RDONLY, "open"); }

FileHandle OpenForUpdate(const std::string& name) { return OpenWith(name, O_RDWR, "open"); }

FileHandle CreateFile(const std::string& name) {
  return OpenWith(name, O_WRONLY | O_CREAT | O_TRUNC, "create");
}

void ReadBytes(FileHandle& file, std::span<std::uint8_t> into) {
  NoteFileCall("read", file.Name());
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t got = ::read(file.Descriptor(), into.data() + done, into.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      Raise(errno, "read", file.Name());
    }
    if (got == 0) throw ShortRead(file.Name());
    done += static_cast<std::size_t>(got);
  }
}

void WriteBytes(FileHandle& file, std::span<const std::uint8_t> bytes) {
  NoteFileCall("write", file.Name());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file.Descriptor(), bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      Raise(errno, "write", file.Name());
    }
    if (put == 0) Raise(ShortWriteCode, "write", file.Name());
    done += static_cast<std::size_t>(put);
  }
}

void SeekTo(FileHandle& file, std::uint64_t position) {
  if (::lseek(file.Descriptor(), static_cast<off_t>(position), SEEK_SET) < 0) Raise(errno, "seek", file.Name());
}

std::uint64_t FileSize(FileHandle& file) {
  struct stat info;
  if (::fstat(file.Descriptor(), &info) != 0) Raise(errno, "size", file.Name());
  return static_cast<std::uint64_t>(info.st_size);
}

std::uint64_t FilePosition(FileHandle& file) {
  const off_t position = ::lseek(file.Descriptor(), 0, SEEK_CUR);
  if (position < 0) Raise(errno, "seek", file.Name());
  return static_cast<std::uint64_t>(position);
}

void TruncateAt(FileHandle& file, std::uint64_t length) {
  NoteFileCall("truncate", file.Name());
  int result;
  do {
    result = ::ftruncate(file.Descriptor(), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result != 0) Raise(errno, "truncate", file.Name());
}

void ReserveSize(FileHandle& file, std::uint64_t length) {
  NoteFileCall("write", file.Name());
  int result;
  do {
    result = ::posix_fallocate(file.Descriptor(), 0, static_cast<off_t>(length));
  } while (result == EINTR);
  if (result != 0) Raise(result, "write", file.Name());
}

void ReserveRoom(FileHandle& file, std::uint64_t length) {
  NoteFileCall("write", file.Name());
  const std::uint64_t size = FileSize(file);
  if (length <= size) return;
#ifdef FALLOC_FL_KEEP_SIZE
  int result;
  do {
    result = ::fallocate(file.Descriptor(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(size),
                         static_cast<off_t>(length - size));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return;
  if (errno != EOPNOTSUPP && errno != ENOSYS) Raise(errno, "write", file.Name());
#endif
  // No room can be set aside here: what the disk has free must do.
  struct statvfs disk;
  if (::fstatvfs(file.Descriptor(), &disk) != 0) Raise(errno, "write", file.Name());
  if (std::uint64_t{disk.f_bavail} * disk.f_frsize < length - size) Raise(ENOSPC, "write", file.Name());
}

void FlushFile(FileHandle& file) {
  NoteFileCall("flush", file.Name());
  if (const int code = Sync(file.Descriptor()); code != 0) Raise(code, "flush", file.Name());
}

void CloseFile(FileHandle& file) {
  NoteFileCall("close", file.Name());
  const int fd = file.Descriptor();
  file.Release();
  if (::close(fd) != 0 && errno != EINTR) Raise(errno, "close", file.Name());
}

void FlushFolderOf(const std::string& name) {
  NoteFileCall("flush", name);
  // A folder that this user may change but not read cannot be opened to
  // flush it, and some file systems cannot flush folders: the system then
  // brings the entry to the disk in its own time.
  const int fd = ::open(FolderOf(FindName(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES) return;
    Raise(errno, "flush", name);
  }
  const int code = Sync(fd);
  ::close(fd);
  if (code != 0 && code != EINVAL) Raise(code, "flush", name);
}

void RemoveFile(const std::string& name) {
  NoteFileCall("remove", name);
  const std::string found = FindName(name);
  if (::unlink(found.c_str()) != 0) Raise(errno, "remove", name);
  NoteRemoved(found);
}

std::uint64_t FileSizeLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& name) {
  FileHandle file = OpenForReading(name);
  std::vector<std::uint8_t> bytes(FileSize(file));
  ReadBytes(file, bytes);
  CloseFile(file);
  return bytes;
}

void FileSource::ReadAt(std::uint64_t position, std::span<std::uint8_t> into) {
  SeekTo(File, position);
  ReadBytes(File, into);
}

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  const std::string found = FindName(name);
  struct stat info;
  if (::stat(found.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const int fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

bool NameTaken(const std::string& name) { return !name.empty() && Exists(FindName(name)); }

int CreateRefusal(const std::string& name) {
  if (::access(FolderOf(FindName(name)).c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

std::string FindName(const std::string& name) {
  if (name.empty() || Exists(name)) return name;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::size_t end = slash == std::string::npos ? name.size() : slash;
    parts.push_back(name.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // parts[0] is empty for an absolute name; empty parts keep their slashes.
  std::string found;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string chosen = part;
    if (!part.empty() && part != "." && part != ".." && !Exists(found + part)) {
      if (auto match = MatchInFolder(found, part)) chosen = *match;
    }
    found += chosen;
    if (i + 1 < parts.size()) found += '/';
  }
  return found;
}
