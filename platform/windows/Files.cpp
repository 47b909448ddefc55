// The file layer on Windows. Names are UTF-8 inside the program and wide at
// the call; every file is opened in binary, shared with other programs for
// reading, writing and deleting as on POSIX systems. Windows' own error codes
// become the Linux numbers (SystemErrors.h), so a runtime error reads the
// same on both systems. The file system matches names without regard to
// case itself, so a name is used as given.
#include "platform/Files.h"

#include <windows.h>
// windows.h names CreateFileW's macro after the program's own CreateFile.
#undef CreateFile

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "base/Failures.h"
#include "platform/FileCallWatch.h"
#include "platform/PathSeparators.h"
#include "platform/windows/SystemErrors.h"
#include "platform/windows/WideText.h"

namespace {

// Windows keeps kernel handles within 32 bits, also in 64-bit programs, so
// a handle fits the descriptor that FileHandle holds; INVALID_HANDLE_VALUE
// is -1 either way.
HANDLE HandleOf(const FileHandle& file) { return ::LongToHandle(file.Descriptor()); }

[[noreturn]] void Raise(int code, const char* operation, const std::string& name) {
  throw FileError{code, operation, name};
}

// A name that is not UTF-8 is one the system cannot take.
std::optional<std::wstring> WideName(const std::string& name) {
  if (name.empty()) return std::nullopt;
  return WideFromUtf8(name);
}

std::wstring WidePath(const std::string& name, const char* operation) {
  std::optional<std::wstring> wide = WideName(name);
  if (!wide) Raise(LinuxErrorCode(ERROR_INVALID_NAME), operation, name);
  return *wide;
}

// The part of name up to and including its last path separator: the folder
// it lies in, as a prefix ("" for the current folder).
std::string FolderPrefix(const std::string& name) {
  const std::size_t separator = name.find_last_of(PathSeparators);
  return separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
}

// A part of the path longer than a folder holds (255 UTF-16 units), which
// Windows and wine report as a name that is not there.
bool HasPartTooLong(const std::wstring& path) {
  constexpr std::size_t LongestPart = 255;
  std::size_t part = 0;
  for (const wchar_t unit : path) {
    part = unit == L'\\' || unit == L'/' ? 0 : part + 1;
    if (part > LongestPart) return true;
  }
  return false;
}

// What a name that did not open stands for, where Windows says less than
// Linux: a part of it too long for a folder is "not found" to Windows, a
// folder opened as a file is "access denied", and a path that runs through
// a file is "path not found".
int OpenErrorCode(DWORD error, const std::string& name) {
  const std::optional<std::wstring> path = WideName(name);
  if (path && HasPartTooLong(*path)) return NameTooLongErrorCode;
  if (path && error == ERROR_ACCESS_DENIED) {
    const DWORD attributes = ::GetFileAttributesW(path->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FolderErrorCode;
  }
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) {
    // The nearest part of the path that is there decides.
    std::string folder = FolderPrefix(name);
    while (!folder.empty()) {
      folder.pop_back();
      const std::optional<std::wstring> wide = WideName(folder);
      const DWORD attributes = wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
      if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? LinuxErrorCode(error) : NotAFolderErrorCode;
      folder = FolderPrefix(folder);
    }
  }
  return LinuxErrorCode(error);
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Open(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return ::CreateFileW(path.c_str(), access, ShareAll, nullptr, disposition, flags, nullptr);
}

FileHandle OpenWith(const std::string& name, DWORD access, DWORD disposition, const char* operation) {
  NoteFileCall(operation, name);
  const HANDLE handle = Open(WidePath(name, operation), access, disposition);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    Raise(OpenErrorCode(error, name), operation, name);
  }
  return FileHandle(::HandleToLong(handle), name);
}

// ReadFile and WriteFile move at most a DWORD of bytes at a time.
DWORD Piece(std::size_t left) { return static_cast<DWORD>(std::min<std::size_t>(left, DWORD{1} << 30)); }

// The place of a positioned read or write. Unlike pread and pwrite such a
// call also moves the file's own position, which no caller relies on.
OVERLAPPED At(std::uint64_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

// Repeats move(done, &moved), a ReadFile or WriteFile of the bytes from done
// on, until size bytes have moved or a call moves none; returns how many
// moved. A read that starts at the end of the file moves none.
template <typename Move>
std::size_t Transfer(const FileHandle& file, const char* operation, std::size_t size, Move&& move) {
  std::size_t done = 0;
  while (done < size) {
    DWORD moved = 0;
    if (!move(done, &moved)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      Raise(LinuxErrorCode(error), operation, file.Name());
    }
    if (moved == 0) break;
    done += moved;
  }
  return done;
}

void SetEnd(FileHandle& file, std::uint64_t length, const char* operation) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  if (!::SetFileInformationByHandle(HandleOf(file), FileEndOfFileInfo, &end, sizeof end))
    Raise(LinuxErrorCode(::GetLastError()), operation, file.Name());
}

}  // namespace

FileHandle::FileHandle(int descriptor, std::string name) : Fd(descriptor), FileName(std::move(name)) {}

FileHandle::FileHandle(FileHandle&& other) noexcept : Fd(other.Fd), FileName(std::move(other.FileName)) {
  other.Fd = -1;
}

FileHandle::~FileHandle() {
  if (Fd != -1) ::CloseHandle(HandleOf(*this));
}

FileHandle OpenForReading(const std::string& name) { return OpenWith(name, GENERIC_READ, OPEN_EXISTING, "open"); }

FileHandle OpenForUpdate(const std::string& name) {
  return OpenWith(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, "open");
}

FileHandle CreateFile(const std::string& name) { return OpenWith(name, GENERIC_WRITE, CREATE_ALWAYS, "create"); }

void ReadBytes(FileHandle& file, std::span<std::uint8_t> into) {
  NoteFileCall("read", file.Name());
  const std::size_t got = Transfer(file, "read", into.size(), [&](std::size_t done, DWORD* moved) {
    return ::ReadFile(HandleOf(file), into.data() + done, Piece(into.size() - done), moved, nullptr);
  });
  if (got < into.size()) throw ShortRead(file.Name());
}

std::size_t ReadBytesUpTo(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into) {
  NoteFileCall("read", file.Name());
  return Transfer(file, "read", into.size(), [&](std::size_t done, DWORD* moved) {
    OVERLAPPED at = At(position + done);
    return ::ReadFile(HandleOf(file), into.data() + done, Piece(into.size() - done), moved, &at);
  });
}

void ReadBytesAt(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into) {
  if (ReadBytesUpTo(file, position, into) < into.size()) throw ShortRead(file.Name());
}

void WriteBytes(FileHandle& file, std::span<const std::uint8_t> bytes) {
  NoteFileCall("write", file.Name());
  const std::size_t put = Transfer(file, "write", bytes.size(), [&](std::size_t done, DWORD* moved) {
    return ::WriteFile(HandleOf(file), bytes.data() + done, Piece(bytes.size() - done), moved, nullptr);
  });
  if (put < bytes.size()) Raise(ShortWriteCode, "write", file.Name());
}

void WriteBytesAt(FileHandle& file, std::uint64_t position, std::span<const std::uint8_t> bytes) {
  NoteFileCall("write", file.Name());
  const std::size_t put = Transfer(file, "write", bytes.size(), [&](std::size_t done, DWORD* moved) {
    OVERLAPPED at = At(position + done);
    return ::WriteFile(HandleOf(file), bytes.data() + done, Piece(bytes.size() - done), moved, &at);
  });
  if (put < bytes.size()) Raise(ShortWriteCode, "write", file.Name());
}

std::uint64_t FileSize(FileHandle& file) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(HandleOf(file), &size)) Raise(LinuxErrorCode(::GetLastError()), "size", file.Name());
  return static_cast<std::uint64_t>(size.QuadPart);
}

void TruncateAt(FileHandle& file, std::uint64_t length) {
  NoteFileCall("truncate", file.Name());
  SetEnd(file, length, "truncate");
}

// Zero bytes are written from the old end to the new one: that takes the
// disk's room for them on every file system. Setting the end of the file
// would not under wine, where the file becomes sparse, nor on a sparse or
// compressed file; the splice then overwrites the zeros.
void ReserveSize(FileHandle& file, std::uint64_t length) {
  NoteFileCall("write", file.Name());
  const std::uint64_t size = FileSize(file);
  if (length <= size) return;
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(std::min<std::uint64_t>(length - size, 1u << 16)));
  for (std::uint64_t at = size; at < length;) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), length - at));
    const std::size_t put = Transfer(file, "write", piece, [&](std::size_t done, DWORD* moved) {
      OVERLAPPED place = At(at + done);
      return ::WriteFile(HandleOf(file), zeros.data() + done, Piece(piece - done), moved, &place);
    });
    if (put < piece) Raise(ShortWriteCode, "write", file.Name());
    at += piece;
  }
}

// Room that Windows sets aside for a file beyond its end (its allocation
// size) is given back when the file is closed, and wine cannot set it at
// all: what the file has already (its last cluster) and what the disk has
// free for this user must do.
void ReserveRoom(FileHandle& file, std::uint64_t length) {
  NoteFileCall("write", file.Name());
  FILE_STANDARD_INFO standing{};
  if (!::GetFileInformationByHandleEx(HandleOf(file), FileStandardInfo, &standing, sizeof standing))
    Raise(LinuxErrorCode(::GetLastError()), "write", file.Name());
  const auto has = static_cast<std::uint64_t>(std::max(standing.EndOfFile.QuadPart, standing.AllocationSize.QuadPart));
  if (length <= has) return;
  const std::string folder = FolderPrefix(file.Name());
  const std::wstring path = WidePath(folder.empty() ? "." : folder, "write");
  ULARGE_INTEGER free{};
  if (!::GetDiskFreeSpaceExW(path.c_str(), &free, nullptr, nullptr))
    Raise(LinuxErrorCode(::GetLastError()), "write", file.Name());
  if (free.QuadPart < length - has) Raise(LinuxErrorCode(ERROR_DISK_FULL), "write", file.Name());
}

void FlushFile(FileHandle& file) {
  NoteFileCall("flush", file.Name());
  if (!::FlushFileBuffers(HandleOf(file))) Raise(LinuxErrorCode(::GetLastError()), "flush", file.Name());
}

void CloseFile(FileHandle& file) {
  NoteFileCall("close", file.Name());
  const HANDLE handle = HandleOf(file);
  file.Release();
  if (!::CloseHandle(handle)) Raise(LinuxErrorCode(::GetLastError()), "close", file.Name());
}

// Windows has no call that brings a folder's entries to the disk: its file
// systems keep their own log of created and removed names.
void FlushFolderOf(const std::string& name) { NoteFileCall("flush", name); }

void RemoveFile(const std::string& name) {
  NoteFileCall("remove", name);
  if (!::DeleteFileW(WidePath(name, "remove").c_str())) Raise(OpenErrorCode(::GetLastError(), name), "remove", name);
}

// Windows has no limit on the size of the files a process writes.
std::uint64_t FileSizeLimit() { return std::numeric_limits<std::uint64_t>::max(); }

void FileSource::ReadAt(std::uint64_t position, std::span<std::uint8_t> into) { ReadBytesAt(File, position, into); }

bool FileExists(const std::string& name) {
  const std::optional<std::wstring> path = WideName(name);
  if (!path) return false;
  // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE handle = Open(*path, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // A device (CON, NUL, a named pipe) opens too, but is no regular file.
  const bool regular = ::GetFileType(handle) == FILE_TYPE_DISK;
  return ::CloseHandle(handle) && regular;
}

void CheckNameFits(const std::string& name) {
  const std::optional<std::wstring> path = WideName(name);
  if (!path || ::GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES) return;
  const int code = OpenErrorCode(::GetLastError(), name);
  if (code == NameTooLongErrorCode) Raise(code, "open", name);
}

bool NameTaken(const std::string& name) {
  const std::optional<std::wstring> path = WideName(name);
  return path && ::GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Windows has no test for "may add a file to this folder" that holds on
// every file system (and wine ignores a folder's rights), so a probe file is
// made in the folder and deleted as it is closed. A name that is taken (a
// probe left by a killed run) is passed over for the next.
int CreateRefusal(const std::string& name) {
  constexpr int Attempts = 16;
  const std::string stem = FolderPrefix(name) + "glimmet-probe-" + std::to_string(::GetCurrentProcessId()) + "-";
  DWORD error = ERROR_FILE_EXISTS;
  std::string probe;
  for (int attempt = 0; attempt < Attempts && error == ERROR_FILE_EXISTS; ++attempt) {
    probe = stem + std::to_string(attempt) + ".tmp";
    const std::optional<std::wstring> path = WideName(probe);
    if (!path) return LinuxErrorCode(ERROR_INVALID_NAME);
    const HANDLE handle =
        Open(*path, GENERIC_WRITE | DELETE, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
    if (handle != INVALID_HANDLE_VALUE) {
      ::CloseHandle(handle);
      return 0;
    }
    error = ::GetLastError();
  }
  return OpenErrorCode(error, probe);
}

std::string FindName(const std::string& name) { return name; }
