#pragma once
// The program's only door to the file system. Every operation either does
// all of its work or throws FileError with the system's error number, its
// one-word name (open, create, read, write, size, truncate, close, flush,
// remove) and the file name as the program built it. Names are matched
// without regard to ASCII case where they do not exist as written (see
// FindName). Every call that can fail half-way through a write-back is shown
// to the watcher of platform/FileCallWatch.h first.
//
// This front is written once for every system (platform/Files.cpp); each
// system's twin provides the bare calls of platform/RawFiles.h beneath it.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/ByteSource.h"
#include "platform/RawFiles.h"

class FileHandle {
 public:
  FileHandle(RawHandle handle, std::string name);
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  // Closes quietly a file still open: that only happens while an error unwinds.
  ~FileHandle();

  const std::string& Name() const { return FileName; }
  RawHandle Raw() const { return Handle; }
  bool IsOpen() const { return Open; }
  // Lets go of the handle without closing it: CloseFile closes it itself.
  void Release() { Open = false; }
  // Where ReadBytes and WriteBytes go on: the bytes before it were read or
  // written by them.
  std::uint64_t Place = 0;

 private:
  RawHandle Handle;
  bool Open = true;
  std::string FileName;
};

// The existing file, for reading only.
FileHandle OpenForReading(const std::string& name);
// The existing file, for reading and writing, unchanged.
FileHandle OpenForUpdate(const std::string& name);
// A new empty file, or an existing one emptied ("create").
FileHandle CreateFile(const std::string& name);
// A new file under exactly this name, for writing and reading, with the
// permission bits of like: a name that stands already (a file, a link, a
// pipe, a folder) is the create's error (017), and a link is never followed.
FileHandle CreateNewFile(const std::string& name, FileHandle& like);
// The existing file under exactly this name, for reading; a link is not
// followed and a pipe not waited on.
FileHandle OpenOwnName(const std::string& name);
// The existing file, whatever kind of file it is, for reading (update: and
// writing), without waiting on a pipe or a device: FactsOf tells what it is.
FileHandle OpenWithoutWaiting(const std::string& name, bool update);
// A file the program writes besides the pair (a picture of x or e): a new
// one, or a regular file of that name emptied. A link is never followed and
// a pipe never waited on: a link, a pipe, a device or a folder at the name
// is the create's error (040 for a link, 006 for a pipe or a device, 021 for
// a folder), and nothing is written through it.
FileHandle CreateOutputFile(const std::string& name);
// A new file in place of any regular file of that name (which goes), with
// the permission bits of like; anything else at the name refuses as
// CreateOutputFile refuses it.
FileHandle CreateFreshFile(const std::string& name, FileHandle& like);

// Reads exactly into.size() bytes at the current place; fewer is ShortReadCode.
void ReadBytes(FileHandle& file, std::span<std::uint8_t> into);
// Writes all bytes at the current place; a write that stores nothing is
// ShortWriteCode, a full disk its system error.
void WriteBytes(FileHandle& file, std::span<const std::uint8_t> bytes);
// The same at a position: one call each where a seek and a read (or write)
// would take two.
void ReadBytesAt(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into);
void WriteBytesAt(FileHandle& file, std::uint64_t position, std::span<const std::uint8_t> bytes);
// Reads at position until into is full or the file ends; returns how many
// bytes it read.
std::size_t ReadBytesUpTo(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into);
std::uint64_t FileSize(FileHandle& file);
// Cuts the file so that it ends at length.
void TruncateAt(FileHandle& file, std::uint64_t length);
// Makes sure the disk holds room for length bytes, growing the file to that
// size when it is shorter; a failure is reported as "write".
void ReserveSize(FileHandle& file, std::uint64_t length);
// Makes sure the disk holds room for the file to grow to length bytes without
// changing its size or what a read of it sees; where the system cannot set
// room aside, checks that the disk has that much free. A failure is reported
// as "write".
void ReserveRoom(FileHandle& file, std::uint64_t length);
// Brings the file's bytes to the disk; a failure is reported as "flush".
void FlushFile(FileHandle& file);
void CloseFile(FileHandle& file);

// Brings the entry of name in its folder (a file created or removed) to the
// disk; a failure is reported as "flush" of name. Does nothing where the
// system cannot flush a folder.
void FlushFolderOf(const std::string& name);
// Deletes the file.
void RemoveFile(const std::string& name);
// Deletes the file of exactly this name.
void RemoveOwnName(const std::string& name);
// Deletes the file of exactly this name while it is the open file opened;
// false, and nothing deleted, when another file stands there now.
bool RemoveOwnNameOf(const std::string& name, FileHandle& opened);
// The largest size a file of this process may reach (the file-size limit), or
// the largest 64-bit number when there is none.
std::uint64_t FileSizeLimit();

// The bytes of an open file at positions, for a decoder.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(FileHandle& file) : File(file) {}
  void ReadAt(std::uint64_t position, std::span<std::uint8_t> into) override;

 private:
  FileHandle& File;
};

// The lock that one run holds on a sprite set, on its open PCK file: shared
// by runs that only read, exclusive for one that writes. It belongs to the
// open file, not to the process, and goes with the handle's close. When
// another run holds it, waiting calls onWait once and then waits until the
// lock is free, ending with BreakRequested when Ctrl-C is pressed meanwhile.
// A writer that waits marks the set as wanted: readers that come after it
// wait behind it, so it waits only for the readers that held the set (or
// were on their way in) when it came, however many come later. False where
// the file system offers no locks: the run goes on without. A failure is
// reported as "lock".
bool LockFile(FileHandle& file, bool exclusive, const std::function<void()>& onWait);
// An exclusive lock becomes a shared one, without a moment between in which
// another run could take it.
void ShareLock(FileHandle& file);
void UnlockFile(FileHandle& file);

// What a file is: its kind, its size, and what tells it from every other
// file. A failure is reported as "size".
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Number = 0;
  bool operator==(const FileIdentity&) const = default;
};
struct FileFacts {
  FileKind Kind = FileKind::Other;
  std::uint64_t Size = 0;
  FileIdentity Identity;
  bool Regular() const { return Kind == FileKind::Regular; }
};
FileFacts FactsOf(FileHandle& file);
// A regular file: not a folder, a device, a pipe or a link.
bool IsRegularFile(FileHandle& file);
// True while the name (links followed, looked up as OpenForReading looks it
// up) leads to the file of that identity (an open file's, from FactsOf):
// nothing has been put in its place since.
bool NameLeadsTo(const std::string& name, const FileIdentity& file);
// file belongs to the owner of owner, to the user who runs the program or to
// the administrator (always so where files have no owner).
bool OwnedAlike(FileHandle& file, FileHandle& owner);

// The error number of a name that the system cannot take (ENAMETOOLONG),
// as every system's file layer reports it.
inline constexpr int NameTooLongCode = 36;

// True for the error of an open that finds no file it could read under the
// name: nothing there (a link to nothing too), a file in place of a folder
// on the path, a file it may not read, a loop of links, a pipe or device
// that is not there. What FileExists calls no file; any other failure (an
// input/output error, too many open files) is one of its own.
bool FindsNoFile(int code);

// True for a regular file that can be opened for reading.
bool FileExists(const std::string& name);
// True when anything stands under exactly this name (a link to nothing too).
bool OwnNameTaken(const std::string& name);
// True when a regular file stands under exactly this name (not a link).
bool OwnNameIsRegularFile(const std::string& name);
// The file a name leads to, links followed, named within its own folder: the
// place where what belongs beside the file (its journal) goes.
std::string LinkTarget(const std::string& name);
// Fails as the open of name would when the system cannot take the name (it is
// too long), so that such a name is not reported as a missing file.
void CheckNameFits(const std::string& name);
// True when anything (a file, a folder, a link) stands under the name.
bool NameTaken(const std::string& name);
// 0 when a file of that name could be created (its folder exists and takes
// new files), else the system's error number. Throws nothing; the caller
// decides what a refusal means.
int CreateRefusal(const std::string& name);

// The name under which the file is found: as written when that exists,
// otherwise each part of the path looked up without regard to ASCII case
// (among several matches the first in byte order). Parts that match nothing
// stay as written.
std::string FindName(const std::string& name);
// From now on to the end of the run, the folder of name (where x writes its
// pictures) is read once and trusted: the lookup adds the files the program
// creates there and never looks at the folder again, so a name that another
// program adds there meanwhile in another case is not seen. Nothing where
// the system itself matches names without regard to case.
void TrustFolderListing(const std::string& name);
