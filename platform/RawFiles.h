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
  Read,         // an existing file, for reading only
  Update,       // an existing file, for reading and writing
  Create,       // a new empty file, or an existing one emptied
  CreateNew,    // a new file under the exact name, never through a name that stands (a link is not followed)
  ReadOwnName,  // an existing file under the exact name, for reading, neither through a link nor waiting on a pipe
};

// Read, Update and Create look the name up without regard to case where it
// does not stand as written (FindName); the last two take it exactly.
// CreateNew gives the new file the permission bits modeBits.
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

// The set's lock on an open file, never waiting: taken, held by another
// run, or not offered by the file system.
enum class LockOutcome : std::uint8_t { Taken, Busy, Unsupported };
int RawTryLock(RawHandle handle, bool exclusive, LockOutcome& outcome);
// An exclusive lock becomes a shared one at once.
int RawShareLock(RawHandle handle);
int RawUnlock(RawHandle handle);

// A regular file, not a folder, device, pipe or link.
bool RawIsRegular(RawHandle handle);
// The file belongs to owner's owner, to the user who runs the program, or
// to the system's administrator (true where files have no such owner).
bool RawOwnedAlike(RawHandle file, RawHandle owner);
// The permission bits of an open file, as CreateNew takes them.
std::uint32_t RawModeBits(RawHandle handle);
