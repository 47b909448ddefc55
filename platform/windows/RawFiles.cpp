// The bare file calls on Windows, over HANDLEs. Names are UTF-8 inside the
// program and wide at the call; every file is opened in binary, shared with other programs for
// reading, writing and deleting as on POSIX systems. Windows' own error codes
// become the Linux numbers (SystemErrors.h), so a runtime error reads the
// same on both systems. The file system matches names without regard to
// case itself, so a name is used as given.
#include "platform/RawFiles.h"

#include <windows.h>
// windows.h names CreateFileW's macro after the program's own CreateFile.
#undef CreateFile

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "base/Failures.h"
#include "platform/Files.h"
#include "platform/PathSeparators.h"
#include "platform/windows/SystemErrors.h"
#include "platform/windows/WideText.h"

namespace {

// A name that is not UTF-8 is one the system cannot take.
std::optional<std::wstring> WideName(const std::string& name) {
  if (name.empty()) return std::nullopt;
  return WideFromUtf8(name);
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

int LastError() { return LinuxErrorCode(::GetLastError()); }

int SetEnd(HANDLE handle, std::uint64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  return ::SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) ? 0 : LastError();
}

// The set's lock is one byte far past any data a sprite set holds, and the
// mark of a writer that wants the set the byte after it: a lock on Windows
// keeps other programs from the bytes it covers, and no program reads there.
constexpr std::uint64_t LockedByte = std::uint64_t{1} << 62;

OVERLAPPED LockAt(LockPart part) { return At(part == LockPart::Set ? LockedByte : LockedByte + 1); }

// What stands open as handle: a regular file, a folder, or anything else (a
// device, a pipe, a reparse point opened as itself).
int Facts(HANDLE handle, RawFacts& facts) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    facts = RawFacts{};
    return 0;
  }
  if (!::GetFileInformationByHandle(handle, &info)) return LastError();
  facts.Kind = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? FileKind::Other
               : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? FileKind::Folder
                                                                            : FileKind::Regular;
  facts.Size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
  facts.Device = info.dwVolumeSerialNumber;
  facts.Number = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  return 0;
}

// An output file that stood already, opened as itself: kept, emptied, only
// when it is a regular file.
int KeptOutput(HANDLE opened) {
  if (::GetFileType(opened) != FILE_TYPE_DISK) return NotAFileCode;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(opened, &info)) return LastError();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return LinkCode;
  return SetEnd(opened, 0);
}

// What stands under a name that a new file cannot be made under: a
// regular file gives way, anything else refuses as CreateOutput would.
int StandingRefusal(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return LinkCode;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FolderErrorCode;
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? NotAFileCode : 0;
}

}  // namespace

int RawOpen(const std::string& name, OpenKind kind, std::uint32_t, RawHandle& handle) {
  const std::optional<std::wstring> path = WideName(name);
  if (!path) return LinuxErrorCode(ERROR_INVALID_NAME);
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  switch (kind) {
    case OpenKind::Read:
    case OpenKind::ReadNoWait:
      break;
    case OpenKind::Update:
    case OpenKind::UpdateNoWait:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    case OpenKind::CreateOutput: {
      // A name that stands is opened as itself, a reparse point too, and
      // kept only as a regular file; a new one is made as any file.
      const HANDLE opened = Open(*path, GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
      if (opened == INVALID_HANDLE_VALUE) return OpenErrorCode(::GetLastError(), name);
      if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        if (const int code = KeptOutput(opened); code != 0) {
          ::CloseHandle(opened);
          return code;
        }
      }
      handle = opened;
      return 0;
    }
    case OpenKind::CreateFresh:
      for (int attempt = 0; attempt < 3; ++attempt) {
        const HANDLE made = Open(*path, GENERIC_WRITE, CREATE_NEW);
        if (made != INVALID_HANDLE_VALUE) {
          handle = made;
          return 0;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return OpenErrorCode(error, name);
        if (const int refusal = StandingRefusal(*path); refusal != 0) return refusal;
        if (!::DeleteFileW(path->c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
          return OpenErrorCode(::GetLastError(), name);
      }
      return LinuxErrorCode(ERROR_FILE_EXISTS);
    case OpenKind::Create:
      access = GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
    case OpenKind::CreateNew:
      // The folder's rights pass to the new file, as the PCK file got them.
      // Read too: a journal is read back through the handle it was written
      // through.
      access = GENERIC_READ | GENERIC_WRITE;
      disposition = CREATE_NEW;
      break;
    case OpenKind::ReadOwnName:
      flags |= FILE_FLAG_OPEN_REPARSE_POINT;
      break;
  }
  const HANDLE opened = Open(*path, access, disposition, flags);
  if (opened == INVALID_HANDLE_VALUE) return OpenErrorCode(::GetLastError(), name);
  handle = opened;
  return 0;
}

int RawReadAt(RawHandle handle, std::uint64_t position, std::uint8_t* into, std::size_t size, std::size_t& moved) {
  OVERLAPPED at = At(position);
  DWORD got = 0;
  if (!::ReadFile(handle, into, Piece(size), &got, &at)) {
    if (::GetLastError() != ERROR_HANDLE_EOF) return LastError();
    got = 0;
  }
  moved = got;
  return 0;
}

int RawWriteAt(RawHandle handle, std::uint64_t position, const std::uint8_t* bytes, std::size_t size,
               std::size_t& moved) {
  OVERLAPPED at = At(position);
  DWORD put = 0;
  if (!::WriteFile(handle, bytes, Piece(size), &put, &at)) return LastError();
  moved = put;
  return 0;
}

int RawSize(RawHandle handle, std::uint64_t& size) {
  LARGE_INTEGER got{};
  if (!::GetFileSizeEx(handle, &got)) return LastError();
  size = static_cast<std::uint64_t>(got.QuadPart);
  return 0;
}

int RawTruncate(RawHandle handle, std::uint64_t length) { return SetEnd(handle, length); }

// Zero bytes are written from the old end to the new one: that takes the
// disk's room for them on every file system. Setting the end of the file
// would not under wine, where the file becomes sparse, nor on a sparse or
// compressed file; the splice then overwrites the zeros.
int RawReserveSize(RawHandle handle, std::uint64_t length) {
  std::uint64_t size = 0;
  if (const int code = RawSize(handle, size); code != 0) return code;
  if (length <= size) return 0;
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(std::min<std::uint64_t>(length - size, 1u << 16)));
  for (std::uint64_t at = size; at < length;) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), length - at));
    std::size_t moved = 0;
    if (const int code = RawWriteAt(handle, at, zeros.data(), piece, moved); code != 0) return code;
    if (moved == 0) return ShortWriteCode;
    at += moved;
  }
  return 0;
}

// Room that Windows sets aside for a file beyond its end (its allocation
// size) is given back when the file is closed, and wine cannot set it at
// all: what the file has already (its last cluster) and what the disk has
// free for this user must do.
int RawReserveRoom(RawHandle handle, const std::string& name, std::uint64_t length) {
  FILE_STANDARD_INFO standing{};
  if (!::GetFileInformationByHandleEx(handle, FileStandardInfo, &standing, sizeof standing)) return LastError();
  const auto has = static_cast<std::uint64_t>(std::max(standing.EndOfFile.QuadPart, standing.AllocationSize.QuadPart));
  if (length <= has) return 0;
  const std::string folder = FolderPrefix(name);
  const std::optional<std::wstring> path = WideName(folder.empty() ? "." : folder);
  if (!path) return LinuxErrorCode(ERROR_INVALID_NAME);
  ULARGE_INTEGER free{};
  if (!::GetDiskFreeSpaceExW(path->c_str(), &free, nullptr, nullptr)) return LastError();
  return free.QuadPart < length - has ? LinuxErrorCode(ERROR_DISK_FULL) : 0;
}

int RawFlush(RawHandle handle) { return ::FlushFileBuffers(handle) ? 0 : LastError(); }

int RawClose(RawHandle handle) { return ::CloseHandle(handle) ? 0 : LastError(); }

// Windows has no call that brings a folder's entries to the disk: its file
// systems keep their own log of created and removed names.
int RawFlushFolderOf(const std::string&) { return 0; }

int RawRemove(const std::string& name, bool) {
  const std::optional<std::wstring> path = WideName(name);
  if (!path) return LinuxErrorCode(ERROR_INVALID_NAME);
  return ::DeleteFileW(path->c_str()) ? 0 : OpenErrorCode(::GetLastError(), name);
}

int RawTryLock(RawHandle handle, LockPart part, bool exclusive, LockOutcome& outcome) {
  OVERLAPPED at = LockAt(part);
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(handle, flags, 0, 1, 0, &at)) {
    outcome = LockOutcome::Taken;
    return 0;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
    outcome = LockOutcome::Busy;
    return 0;
  }
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
    outcome = LockOutcome::Unsupported;
    return 0;
  }
  return LinuxErrorCode(error);
}

int RawUnlock(RawHandle handle, LockPart part) {
  OVERLAPPED at = LockAt(part);
  return ::UnlockFileEx(handle, 0, 1, 0, &at) ? 0 : LastError();
}

// Locks of one handle stack: a shared lock taken over its own exclusive one
// stands once the exclusive one, which goes first, is let go.
int RawShareLock(RawHandle handle) {
  OVERLAPPED at = LockAt(LockPart::Set);
  if (!::LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return LastError();
  return RawUnlock(handle, LockPart::Set);
}

int RawFactsOf(RawHandle handle, RawFacts& facts) { return Facts(handle, facts); }

int RawFactsOfName(const std::string& name, bool ownName, RawFacts& facts) {
  const std::optional<std::wstring> path = WideName(name);
  if (!path) return LinuxErrorCode(ERROR_INVALID_NAME);
  // Attributes alone need no right to read the file; a folder opens only
  // with backup semantics.
  const HANDLE opened =
      ::CreateFileW(path->c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | (ownName ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
  if (opened == INVALID_HANDLE_VALUE) return OpenErrorCode(::GetLastError(), name);
  const int code = Facts(opened, facts);
  ::CloseHandle(opened);
  return code;
}

// A file's owner is no part of what Windows gives a program cheaply; the
// folder's rights decide who may put a file beside the set.
bool RawOwnedAlike(RawHandle, RawHandle) { return true; }

std::uint32_t RawModeBits(RawHandle) { return 0; }

// Windows has no limit on the size of the files a process writes.
std::uint64_t FileSizeLimit() { return std::numeric_limits<std::uint64_t>::max(); }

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
  if (code == NameTooLongErrorCode) throw FileError{code, "open", name};
}

bool NameTaken(const std::string& name) {
  const std::optional<std::wstring> path = WideName(name);
  return path && ::GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool OwnNameTaken(const std::string& name) { return NameTaken(name); }

bool OwnNameIsRegularFile(const std::string& name) {
  const std::optional<std::wstring> path = WideName(name);
  const DWORD attributes = path ? ::GetFileAttributesW(path->c_str()) : INVALID_FILE_ATTRIBUTES;
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// Links are rare on Windows and need rights to make: a name leads to the
// file of that name, spelled as the folder holds it.
std::string LinkTarget(const std::string& name) {
  const std::optional<std::wstring> path = WideName(name);
  WIN32_FIND_DATAW found{};
  const HANDLE search = path ? ::FindFirstFileW(path->c_str(), &found) : INVALID_HANDLE_VALUE;
  if (search == INVALID_HANDLE_VALUE) return name;
  ::FindClose(search);
  return FolderPrefix(name) + Utf8FromWide(found.cFileName);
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

void TrustFolderListing(const std::string&) {}
