#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/Failures.h"

namespace {

[[noreturn]] void Raise(int code, const char* operation, const std::string& name) {
  throw FileError{code, operation, name};
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// The names of one folder by their lower-case form, read once and kept while
// the folder's modification time stays the same (a folder changes its time
// whenever a name is added, removed or renamed). The program's own creations
// are added as they happen, so that creating many files in one folder (the
// export of a whole set) does not read the folder each time, and a lookup
// costs one look at the folder's time.
struct FolderListing {
  timespec Modified{};
  // Each name beside its lower-case form, ordered by that form and then by
  // the name's bytes.
  std::set<std::pair<std::string, std::string>> Names;

  void Add(const std::string& name) { Names.emplace(Lower(name), name); }

  // The exact spelling when it is there; else the first of the others in
  // byte order; else part as written.
  std::string Spelling(const std::string& part) const {
    const std::string lower = Lower(part);
    if (Names.contains({lower, part})) return part;
    const auto first = Names.lower_bound({lower, std::string()});
    return first != Names.end() && first->first == lower ? first->second : part;
  }
};

// Listings by folder, each under its path as the lookup found it: empty for
// the current folder, otherwise ending in "/". They last as long as the
// process; taking them apart at its end would only cost time.
std::map<std::string, FolderListing>& Listings() {
  static auto* listings = new std::map<std::string, FolderListing>;
  return *listings;
}

std::string StatPath(const std::string& folder) { return folder.empty() ? "." : folder; }

std::optional<timespec> ModifiedTime(const std::string& folder) {
  struct stat info;
  if (::stat(StatPath(folder).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return info.st_mtim;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The listing of folder, whose modification time is modified, as it stands
// now; nullptr when the folder cannot be read.
const FolderListing* ListFolder(const std::string& folder, const timespec& modified) {
  auto cached = Listings().find(folder);
  if (cached != Listings().end() && SameTime(cached->second.Modified, modified)) return &cached->second;

  DIR* dir = ::opendir(StatPath(folder).c_str());
  if (dir == nullptr) return nullptr;
  FolderListing listing;
  listing.Modified = modified;
  while (const dirent* entry = ::readdir(dir)) listing.Add(entry->d_name);
  ::closedir(dir);
  return &(Listings()[folder] = std::move(listing));
}

// The folder part of path up to and including its last "/"; empty for a
// name in the current folder.
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Keeps a listing read before the program created path up to date: the new
// name is added and the folder's new time noted.
void NoteCreated(const std::string& path) {
  const std::string folder = FolderPart(path);
  auto cached = Listings().find(folder);
  if (cached == Listings().end()) return;
  const std::optional<timespec> modified = ModifiedTime(folder);
  if (!modified) {
    Listings().erase(cached);
    return;
  }
  cached->second.Add(path.substr(folder.size()));
  cached->second.Modified = *modified;
}

// Repeats move(done), a read or write of the bytes from done on, until size
// bytes have moved or a call moves none; returns how many moved. A call cut
// short by a signal is repeated.
template <typename Move>
std::size_t Transfer(const FileHandle& file, const char* operation, std::size_t size, Move&& move) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t moved = move(done);
    if (moved < 0) {
      if (errno == EINTR) continue;
      Raise(errno, operation, file.Name());
    }
    if (moved == 0) break;
    done += static_cast<std::size_t>(moved);
  }
  return done;
}

FileHandle OpenWith(const std::string& name, int flags, const char* operation) {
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
  const std::size_t got = Transfer(file, "read", into.size(), [&](std::size_t done) {
    return ::read(file.Descriptor(), into.data() + done, into.size() - done);
  });
  if (got < into.size()) Raise(ShortReadCode, "read", file.Name());
}

std::size_t ReadBytesUpTo(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into) {
  return Transfer(file, "read", into.size(), [&](std::size_t done) {
    return ::pread(file.Descriptor(), into.data() + done, into.size() - done, static_cast<off_t>(position + done));
  });
}

void ReadBytesAt(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into) {
  if (ReadBytesUpTo(file, position, into) < into.size()) Raise(ShortReadCode, "read", file.Name());
}

std::vector<std::uint8_t> ReadStretch(FileHandle& file, std::uint64_t position, std::uint64_t length) {
  constexpr std::size_t FirstPiece = 64 * 1024;
  std::vector<std::uint8_t> bytes;
  for (std::uint64_t piece = FirstPiece; bytes.size() < length; piece *= 2) {
    const std::size_t at = bytes.size();
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piece, length - at));
    bytes.resize(at + wanted);
    if (ReadBytesUpTo(file, position + at, {bytes.data() + at, wanted}) < wanted)
      Raise(ShortReadCode, "read", file.Name());
  }
  return bytes;
}

void WriteBytes(FileHandle& file, std::span<const std::uint8_t> bytes) {
  const std::size_t put = Transfer(file, "write", bytes.size(), [&](std::size_t done) {
    return ::write(file.Descriptor(), bytes.data() + done, bytes.size() - done);
  });
  if (put < bytes.size()) Raise(ShortWriteCode, "write", file.Name());
}

void WriteBytesAt(FileHandle& file, std::uint64_t position, std::span<const std::uint8_t> bytes) {
  const std::size_t put = Transfer(file, "write", bytes.size(), [&](std::size_t done) {
    return ::pwrite(file.Descriptor(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(position + done));
  });
  if (put < bytes.size()) Raise(ShortWriteCode, "write", file.Name());
}

std::uint64_t FileSize(FileHandle& file) {
  struct stat info;
  if (::fstat(file.Descriptor(), &info) != 0) Raise(errno, "size", file.Name());
  return static_cast<std::uint64_t>(info.st_size);
}

void TruncateAt(FileHandle& file, std::uint64_t length) {
  int result;
  do {
    result = ::ftruncate(file.Descriptor(), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result != 0) Raise(errno, "truncate", file.Name());
}

void ReserveSize(FileHandle& file, std::uint64_t length) {
  int result;
  do {
    result = ::posix_fallocate(file.Descriptor(), 0, static_cast<off_t>(length));
  } while (result == EINTR);
  if (result != 0) Raise(result, "write", file.Name());
}

void CloseFile(FileHandle& file) {
  const int fd = file.Descriptor();
  file.Release();
  if (::close(fd) != 0 && errno != EINTR) Raise(errno, "close", file.Name());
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
  if (::access(StatPath(FolderPart(FindName(name))).c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

std::string FindName(const std::string& name) {
  if (name.empty()) return name;
  const std::string folder = FolderPart(name);
  const std::string part = name.substr(folder.size());
  // The folder as written is asked about once; only when it is not there
  // are its own parts looked up.
  std::string found = folder;
  std::optional<timespec> modified = ModifiedTime(found);
  if (!modified && !folder.empty()) {
    found = FindName(folder.substr(0, folder.size() - 1)) + "/";
    if (found != folder) modified = ModifiedTime(found);
  }
  if (part.empty() || part == "." || part == ".." || !modified) return found + part;
  const FolderListing* listing = ListFolder(found, *modified);
  return found + (listing == nullptr ? part : listing->Spelling(part));
}
