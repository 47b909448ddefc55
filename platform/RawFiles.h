#pragma once
// What each system's twin of the file layer (platform/posix/RawFiles.cpp,
// platform/windows/RawFiles.cpp) provides: the bare calls over a handle of
// the system's own type. Each returns 0 or the error number it failed with
// (Linux numbers on both systems) and throws nothing; a call cut short by a
// signal is repeated inside. Everything above them, the loops of a transfer,
// the raised FileError and the calls shown to the watcher, is written once,
// in platform/Files.cpp.
#include <cstddef>
#include <cstdint>
#include <string>

#ifdef _WIN32
using RawHandle = void*;  // a HANDLE
#else
using RawHandle = int;  // a file descriptor
#endif

enum class OpenKind : std::uint8_t {
  Read,          // an existing file, for reading only
  Update,        // an existing file, for reading and writing
  Create,        // a new empty file, or an existing one emptied
  CreateNew,     // a new file under the exact name, for writing and reading, never through a name that stands (a link is not followed)
  ReadOwnName,   // an existing file under the exact name, for reading, neither through a link nor waiting on a pipe
  ReadNoWait,    // an existing file of any kind, for reading, never waiting on a pipe or device
  UpdateNoWait,  // the same, for reading and writing
  // A file the program writes besides the pair: a new one, or a regular file
  // that stands emptied; never through a link nor waiting on a pipe, and
  // anything but a regular file at the name refuses (LinkCode, NotAFileCode,
  // the folder's 021).
  CreateOutput,
  // A new file in place of a regular file of that name, which goes, with the
  // permission bits modeBits; anything else at the name refuses as
  // CreateOutput refuses it.
  CreateFresh,
};

// What CreateOutput and CreateFresh refuse with, as an open gives it: a
// link at the name (ELOOP), and a pipe or device there (ENXIO, what a pipe
// without a reader gives).
inline constexpr int LinkCode = 40;
inline constexpr int NotAFileCode = 6;

// Read, Update, Create, the NoWait kinds and the output kinds look the name
// up without regard to case where it does not stand as written (FindName);
// CreateNew and ReadOwnName take it exactly. CreateNew and CreateFresh give
// the new file the permission bits modeBits.
int RawOpen(const std::string& name, OpenKind kind, std::uint32_t modeBits, RawHandle& handle);
// One read or write of at most size bytes at position; moved is what it
// moved (0 at the end of the file).
int RawReadAt(RawHandle handle, std::uint64_t position, std::uint8_t* into, std::size_t size, std::size_t& moved);
int RawWriteAt(RawHandle handle, std::uint64_t position, const std::uint8_t* bytes, std::size_t size,
               std::size_t& moved);
int RawSize(RawHandle handle, std::uint64_t& size);
int RawTruncate(RawHandle handle, std::uint64_t length);
int RawReserveSize(RawHandle handle, std::uint64_t length);
int RawReserveRoom(RawHandle handle, const std::string& name, std::uint64_t length);
int RawFlush(RawHandle handle);
int RawClose(RawHandle handle);
int RawFlushFolderOf(const std::string& name);
// exact: the name as written, never looked up without regard to case.
int RawRemove(const std::string& name, bool exact);

// What a file is, read in one call: its kind, its size, and what tells it
// from every other file (the device and the file's number on it).
enum class FileKind : std::uint8_t { Regular, Folder, Other };
struct RawFacts {
  FileKind Kind = FileKind::Other;
  std::uint64_t Size = 0;
  std::uint64_t Device = 0;
  std::uint64_t Number = 0;
};
int RawFactsOf(RawHandle handle, RawFacts& facts);
// The same for the file a name leads to, links followed and the name looked
// up as Read looks it up; with ownName, for what stands under exactly this
// name, a link itself.
int RawFactsOfName(const std::string& name, bool ownName, RawFacts& facts);

// The set's lock on an open file, never waiting: taken, held by another
// run, or not offered by the file system. It has two parts: the set itself,
// which readers share and a writer has alone, and the mark of a writer that
// wants the set, which readers take for a moment on their way in.
enum class LockPart : std::uint8_t { Set, Wanted };
enum class LockOutcome : std::uint8_t { Taken, Busy, Unsupported };
int RawTryLock(RawHandle handle, LockPart part, bool exclusive, LockOutcome& outcome);
// An exclusive lock of the set becomes a shared one at once.
int RawShareLock(RawHandle handle);
int RawUnlock(RawHandle handle, LockPart part);

// The file belongs to owner's owner, to the user who runs the program, or
// to the system's administrator (true where files have no such owner).
bool RawOwnedAlike(RawHandle file, RawHandle owner);
// The permission bits of an open file, as CreateNew takes them.
std::uint32_t RawModeBits(RawHandle handle);
