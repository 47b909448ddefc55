// The bare file calls on POSIX systems, over file descriptors.
#include "platform/RawFiles.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "base/Failures.h"
#include "platform/Files.h"
#include "platform/posix/FolderListings.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// 0 when call() succeeded, else errno; a call cut short by a signal is made again.
template <typename Call>
int Retried(Call&& call) {
  while (call() != 0)
    if (errno != EINTR) return errno;
  return 0;
}

// The folder that holds path, as the system takes it.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

int OpenPath(const std::string& path, int flags, mode_t mode, RawHandle& handle) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  handle = fd;
  return 0;
}

// The set's lock covers the file and far beyond its end, all but the byte
// of the mark of a writer that wants the set, which lies past every byte of
// it: the locks of these descriptions are only advisory, so they hold
// nothing of its bytes from another program. (A lock of the whole file, as
// runs before the mark took it, covers both parts.)
constexpr off_t WantedByte = off_t{1} << 62;

int SetLock(int fd, LockPart part, short type, int& error) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = part == LockPart::Set ? 0 : WantedByte;
  lock.l_len = part == LockPart::Set ? WantedByte : 1;
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  error = result == 0 ? 0 : errno;
  return result;
}

FileKind KindOf(mode_t mode) {
  return S_ISREG(mode) ? FileKind::Regular : S_ISDIR(mode) ? FileKind::Folder : FileKind::Other;
}

void FactsFrom(const struct stat& info, RawFacts& facts) {
  facts.Kind = KindOf(info.st_mode);
  facts.Size = static_cast<std::uint64_t>(info.st_size);
  facts.Device = static_cast<std::uint64_t>(info.st_dev);
  facts.Number = static_cast<std::uint64_t>(info.st_ino);
}

// The bits exactly, whatever the process's mask took away. A file system
// without permission bits (FAT) refuses; the file then has no more rights
// than the mask left, which is never more than asked for.
void GiveModeBits(int fd, std::uint32_t modeBits) {
  Retried([&] { return ::fchmod(fd, static_cast<mode_t>(modeBits)); });
}

// A name a file of its own cannot be made new under, without opening it:
// a link, a pipe, a device or a folder refuses with the error its open for
// writing would give, a regular file gives way.
int StandingRefusal(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(info.st_mode)) return LinkCode;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  return S_ISREG(info.st_mode) ? 0 : NotAFileCode;
}

constexpr int NewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;

// A file the program writes besides the pair. A name its folder does not
// hold yet is made new, where no link, pipe or folder can stand in the way;
// one that stands is opened as it is, without following a link or waiting
// on a pipe, emptied, and kept only when it is a regular file. Each new file
// of x takes the one call that it took before. Should the name come or go
// between the two, the other way is tried once more.
int OpenOutput(const NameLookup& found, RawHandle& handle) {
  bool standing = found.Standing;
  for (int attempt = 0; attempt < 3; ++attempt, standing = !standing) {
    if (!standing) {
      const int code = OpenPath(found.Path, NewFileFlags, 0666, handle);
      if (code == 0) NoteCreated(found);
      if (code != EEXIST) return code;
      continue;
    }
    const int code = OpenPath(found.Path, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK, 0, handle);
    if (code == ENOENT) continue;
    if (code != 0) return code;
    struct stat info;
    if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode)) return 0;
    ::close(handle);
    return NotAFileCode;
  }
  return EEXIST;
}

// A new file in place of a regular file of that name.
int OpenFresh(const NameLookup& found, std::uint32_t modeBits, RawHandle& handle) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int code = OpenPath(found.Path, NewFileFlags, static_cast<mode_t>(modeBits), handle);
    if (code == 0) {
      NoteCreatedExactly(found.Path);
      GiveModeBits(handle, modeBits);
      return 0;
    }
    if (code != EEXIST) return code;
    if (const int refusal = StandingRefusal(found.Path); refusal != 0) return refusal;
    if (::unlink(found.Path.c_str()) != 0 && errno != ENOENT) return errno;
    NoteRemoved(found.Path);
  }
  return EEXIST;
}

}  // namespace

int RawOpen(const std::string& name, OpenKind kind, std::uint32_t modeBits, RawHandle& handle) {
  switch (kind) {
    case OpenKind::CreateNew: {
      // Read too: a journal is read back through the handle it was written through.
      const int code = OpenPath(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, static_cast<mode_t>(modeBits), handle);
      if (code != 0) return code;
      NoteCreatedExactly(name);
      GiveModeBits(handle, modeBits);
      return 0;
    }
    case OpenKind::ReadOwnName:
      return OpenPath(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0, handle);
    case OpenKind::CreateOutput:
      return OpenOutput(LookUpName(name), handle);
    case OpenKind::CreateFresh:
      return OpenFresh(LookUpName(name), modeBits, handle);
    default:
      break;
  }
  const NameLookup found = LookUpName(name);
  // O_NONBLOCK changes nothing for a regular file's reads and writes; it only
  // keeps a pipe or a device from holding the open up.
  int flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (kind == OpenKind::Read) flags = O_RDONLY;
  if (kind == OpenKind::Update) flags = O_RDWR;
  if (kind == OpenKind::ReadNoWait) flags = O_RDONLY | O_NONBLOCK;
  if (kind == OpenKind::UpdateNoWait) flags = O_RDWR | O_NONBLOCK;
  const int code = OpenPath(found.Path, flags, 0666, handle);
  if (code == 0 && kind == OpenKind::Create) NoteCreated(found);
  return code;
}

int RawReadAt(RawHandle handle, std::uint64_t position, std::uint8_t* into, std::size_t size, std::size_t& moved) {
  ssize_t got;
  do {
    got = ::pread(handle, into, size, static_cast<off_t>(position));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return errno;
  moved = static_cast<std::size_t>(got);
  return 0;
}

int RawWriteAt(RawHandle handle, std::uint64_t position, const std::uint8_t* bytes, std::size_t size,
               std::size_t& moved) {
  ssize_t put;
  do {
    put = ::pwrite(handle, bytes, size, static_cast<off_t>(position));
  } while (put < 0 && errno == EINTR);
  if (put < 0) return errno;
  moved = static_cast<std::size_t>(put);
  return 0;
}

int RawSize(RawHandle handle, std::uint64_t& size) {
  struct stat info;
  if (::fstat(handle, &info) != 0) return errno;
  size = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

int RawTruncate(RawHandle handle, std::uint64_t length) {
  return Retried([&] { return ::ftruncate(handle, static_cast<off_t>(length)); });
}

int RawReserveSize(RawHandle handle, std::uint64_t length) {
  int result;
  do {
    result = ::posix_fallocate(handle, 0, static_cast<off_t>(length));
  } while (result == EINTR);
  return result;
}

int RawReserveRoom(RawHandle handle, const std::string&, std::uint64_t length) {
  std::uint64_t size = 0;
  if (const int code = RawSize(handle, size); code != 0) return code;
  if (length <= size) return 0;
#ifdef FALLOC_FL_KEEP_SIZE
  const int code = Retried([&] {
    return ::fallocate(handle, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(size), static_cast<off_t>(length - size));
  });
  if (code == 0) return 0;
  if (code != EOPNOTSUPP && code != ENOSYS) return code;
#endif
  // No room can be set aside here: what the disk has free must do.
  struct statvfs disk;
  if (::fstatvfs(handle, &disk) != 0) return errno;
  return std::uint64_t{disk.f_bavail} * disk.f_frsize < length - size ? ENOSPC : 0;
}

int RawFlush(RawHandle handle) { return Retried([&] { return ::fsync(handle); }); }

int RawClose(RawHandle handle) { return ::close(handle) != 0 && errno != EINTR ? errno : 0; }

int RawFlushFolderOf(const std::string& name) {
  // A folder that this user may change but not read cannot be opened to
  // flush it, and some file systems cannot flush folders: the system then
  // brings the entry to the disk in its own time.
  const int fd = ::open(FolderOf(FindName(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? 0 : errno;
  const int code = RawFlush(fd);
  ::close(fd);
  return code == EINVAL ? 0 : code;
}

int RawRemove(const std::string& name, bool exact) {
  const std::string found = exact ? name : FindName(name);
  if (::unlink(found.c_str()) != 0) return errno;
  NoteRemoved(found);
  return 0;
}

int RawTryLock(RawHandle handle, LockPart part, bool exclusive, LockOutcome& outcome) {
  int error = 0;
  if (SetLock(handle, part, exclusive ? F_WRLCK : F_RDLCK, error) == 0) {
    outcome = LockOutcome::Taken;
    return 0;
  }
  if (error == EAGAIN || error == EACCES) {
    outcome = LockOutcome::Busy;
    return 0;
  }
  if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
    outcome = LockOutcome::Unsupported;
    return 0;
  }
  return error;
}

int RawShareLock(RawHandle handle) {
  int error = 0;
  SetLock(handle, LockPart::Set, F_RDLCK, error);
  return error;
}

int RawUnlock(RawHandle handle, LockPart part) {
  int error = 0;
  SetLock(handle, part, F_UNLCK, error);
  return error;
}

int RawFactsOf(RawHandle handle, RawFacts& facts) {
  struct stat info;
  if (::fstat(handle, &info) != 0) return errno;
  FactsFrom(info, facts);
  return 0;
}

int RawFactsOfName(const std::string& name, bool ownName, RawFacts& facts) {
  struct stat info;
  if (name.empty()) return ENOENT;
  const int result = ownName ? ::lstat(name.c_str(), &info) : ::stat(FindName(name).c_str(), &info);
  if (result != 0) return errno;
  FactsFrom(info, facts);
  return 0;
}

bool RawOwnedAlike(RawHandle file, RawHandle owner) {
  struct stat fileInfo;
  struct stat ownerInfo;
  if (::fstat(file, &fileInfo) != 0 || ::fstat(owner, &ownerInfo) != 0) return false;
  return fileInfo.st_uid == ownerInfo.st_uid || fileInfo.st_uid == ::geteuid() || fileInfo.st_uid == 0;
}

std::uint32_t RawModeBits(RawHandle handle) {
  struct stat info;
  return ::fstat(handle, &info) == 0 ? static_cast<std::uint32_t>(info.st_mode & 07777 & ~(S_ISUID | S_ISGID)) : 0600;
}

std::uint64_t FileSizeLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(limit.rlim_cur);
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

void CheckNameFits(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0 && errno == ENAMETOOLONG) throw FileError{errno, "open", name};
}

bool NameTaken(const std::string& name) { return !name.empty() && Exists(FindName(name)); }

bool OwnNameTaken(const std::string& name) { return !name.empty() && Exists(name); }

bool OwnNameIsRegularFile(const std::string& name) {
  struct stat info;
  return !name.empty() && ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string LinkTarget(const std::string& name) {
  std::string path = FindName(name);
  // As many links as the system itself follows before it gives up.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) break;
    target.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    path = target.front() == '/' || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
  }
  return path;
}

int CreateRefusal(const std::string& name) {
  if (::access(FolderOf(FindName(name)).c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}
