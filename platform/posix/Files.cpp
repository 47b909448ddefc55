/*
 * Does the program's file work on POSIX descriptors and turns a failed system call into a
 * FileError that carries the error number, the operation and the name as the caller gave it.
 * OpenWith finds the name without regard to case and hands back a FileHandle that owns the
 * descriptor; reads and writes then loop in Transfer until their bytes have moved. Creating or
 * removing a file is also told to the kept folder listings, once the system call has succeeded, so
 * that later lookups agree with the disk. The queries near the end answer with a value where a
 * missing file is an ordinary result.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "base/Failures.h"
#include "platform/FileCallWatch.h"
#include "platform/posix/FolderListings.h"

namespace {

// The code comes in by value, so building the error's strings cannot disturb the errno that a
// caller passes.
[[noreturn]] void Raise(int code, const char* operation, const std::string& name) {
  throw FileError{code, operation, name};
}

// lstat does not follow links, so a symbolic link counts even when its target is gone.
bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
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
    // For a read this is the end of the file. The callers judge the short count: of 10 bytes
    // wanted from a file with 6 left, done stays at 6.
    if (moved == 0) break;
    done += static_cast<std::size_t>(moved);
  }
  return done;
}

// fsync, tried again when a signal interrupts it; 0 or the error number.
int Sync(int fd) {
  while (::fsync(fd) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

// The folder that holds path, as the system takes it.
std::string FolderOf(const std::string& path) {
  // The slash stays in the result so that the root works: "/x" gives "/", "a/b" gives "a/" and "b"
  // gives ".".
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

FileHandle OpenWith(const std::string& name, int flags, const char* operation) {
  NoteFileCall(operation, name);
  const NameLookup found = LookUpName(name);
  int fd;
  do {
    fd = ::open(found.Path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Raise(errno, operation, name);
  // O_CREAT is also set when the file was already there; NoteCreated tells the two apart by what
  // the lookup found before the open.
  if ((flags & O_CREAT) != 0) NoteCreated(found);
  return FileHandle(fd, name);
}

}  // namespace

FileHandle::FileHandle(int descriptor, std::string name) : Fd(descriptor), FileName(std::move(name)) {}

FileHandle::FileHandle(FileHandle&& other) noexcept : Fd(other.Fd), FileName(std::move(other.FileName)) {
  // Only one handle may own the descriptor, else both destructors would close it.
  other.Fd = -1;
}

FileHandle::~FileHandle() {
  // A failed close goes unnoticed here, as a destructor should not throw; CloseFile reports it.
  if (Fd >= 0) ::close(Fd);
}

FileHandle OpenForReading(const std::string& name) { return OpenWith(name, O_RDONLY, "open"); }

FileHandle OpenForUpdate(const std::string& name) { return OpenWith(name, O_RDWR, "open"); }

FileHandle CreateFile(const std::string& name) {
  return OpenWith(name, O_WRONLY | O_CREAT | O_TRUNC, "create");
}

void ReadBytes(FileHandle& file, std::span<std::uint8_t> into) {
  NoteFileCall("read", file.Name());
  const std::size_t got = Transfer(file, "read", into.size(), [&](std::size_t done) {
    return ::read(file.Descriptor(), into.data() + done, into.size() - done);
  });
  if (got < into.size()) throw ShortRead(file.Name());
}

// Reads at a given position and leaves the descriptor's own offset alone, unlike ReadBytes, which
// moves it on. A file that ends early gives a smaller count and no error.
std::size_t ReadBytesUpTo(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into) {
  NoteFileCall("read", file.Name());
  return Transfer(file, "read", into.size(), [&](std::size_t done) {
    return ::pread(file.Descriptor(), into.data() + done, into.size() - done, static_cast<off_t>(position + done));
  });
}

void ReadBytesAt(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into) {
  if (ReadBytesUpTo(file, position, into) < into.size()) throw ShortRead(file.Name());
}

void WriteBytes(FileHandle& file, std::span<const std::uint8_t> bytes) {
  NoteFileCall("write", file.Name());
  const std::size_t put = Transfer(file, "write", bytes.size(), [&](std::size_t done) {
    return ::write(file.Descriptor(), bytes.data() + done, bytes.size() - done);
  });
  // A write that moves nothing sets no errno, so this case has a code of its own.
  if (put < bytes.size()) Raise(ShortWriteCode, "write", file.Name());
}

void WriteBytesAt(FileHandle& file, std::uint64_t position, std::span<const std::uint8_t> bytes) {
  NoteFileCall("write", file.Name());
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
    // posix_fallocate returns its error number and does not set errno. It also makes a shorter
    // file grow to length, which ReserveRoom avoids.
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
    // Only the part past the end is asked for: with size 100 and length 300, 200 bytes from offset
    // 100. The file's size stays 100.
    result = ::fallocate(file.Descriptor(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(size),
                         static_cast<off_t>(length - size));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return;
  // Only a missing ability leads on to the estimate below; a full disk, for one, is raised at
  // once.
  if (errno != EOPNOTSUPP && errno != ENOSYS) Raise(errno, "write", file.Name());
#endif
  // No room can be set aside here: what the disk has free must do.
  struct statvfs disk;
  if (::fstatvfs(file.Descriptor(), &disk) != 0) Raise(errno, "write", file.Name());
  // Free blocks times their size, in 64 bits: 10 blocks of 4096 give 40960 bytes, too few for
  // 50000 more. This sets nothing aside, so a later write can still run out of room.
  if (std::uint64_t{disk.f_bavail} * disk.f_frsize < length - size) Raise(ENOSPC, "write", file.Name());
}

void FlushFile(FileHandle& file) {
  NoteFileCall("flush", file.Name());
  if (const int code = Sync(file.Descriptor()); code != 0) Raise(code, "flush", file.Name());
}

void CloseFile(FileHandle& file) {
  NoteFileCall("close", file.Name());
  const int fd = file.Descriptor();
  // The handle lets go before the close, so its destructor does not close the same number again if
  // this throws. The close is not repeated after EINTR either, since Linux has freed the number by
  // then and another file may hold it.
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
  // Takes the path as found, since the listing is searched for the exact spelling.
  NoteRemoved(found);
}

std::uint64_t FileSizeLimit() {
  struct rlimit limit;
  // No limit and a failed query both give the largest value, so a caller can compare sizes without
  // a special case.
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

void FileSource::ReadAt(std::uint64_t position, std::span<std::uint8_t> into) { ReadBytesAt(File, position, into); }

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  const std::string found = FindName(name);
  struct stat info;
  if (::stat(found.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Opening the file shows that this user may read it, which stat alone does not tell.
  const int fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

void CheckNameFits(const std::string& name) {
  struct stat info;
  // The name is tried as written, without the lookup. Other failures pass, so a file that is not
  // there is accepted.
  if (::stat(name.c_str(), &info) != 0 && errno == ENAMETOOLONG) Raise(errno, "open", name);
}

// Folders and broken links count as taken here, though FileExists denies them.
bool NameTaken(const std::string& name) { return !name.empty() && Exists(FindName(name)); }

int CreateRefusal(const std::string& name) {
  // Adding a name to a folder needs both write and search permission on it. The error number is
  // returned, not thrown, and nothing is created.
  if (::access(FolderOf(FindName(name)).c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}
