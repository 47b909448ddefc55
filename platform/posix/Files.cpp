#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/Failures.h"
#include "platform/posix/FolderListings.h"

namespace {

[[noreturn]] void Raise(int code, const char* operation, const std::string& name) {
  throw FileError{code, operation, name};
}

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
  if (got < into.size()) throw ShortRead(file.Name());
}

std::size_t ReadBytesUpTo(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into) {
  return Transfer(file, "read", into.size(), [&](std::size_t done) {
    return ::pread(file.Descriptor(), into.data() + done, into.size() - done, static_cast<off_t>(position + done));
  });
}

void ReadBytesAt(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into) {
  if (ReadBytesUpTo(file, position, into) < into.size()) throw ShortRead(file.Name());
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

void FileSource::ReadAt(std::uint64_t position, std::span<std::uint8_t> into) { ReadBytesAt(File, position, into); }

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
  if (::stat(name.c_str(), &info) != 0 && errno == ENAMETOOLONG) Raise(errno, "open", name);
}

bool NameTaken(const std::string& name) { return !name.empty() && Exists(FindName(name)); }

int CreateRefusal(const std::string& name) {
  const std::string found = FindName(name);
  const std::size_t slash = found.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : found.substr(0, slash + 1);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}
