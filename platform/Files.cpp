// The file layer's front, the same on every system: the loops of a transfer,
// the FileError of every failure and the calls shown to the watcher. The
// bare calls beneath it are each system's twin (platform/RawFiles.h).
#include "platform/Files.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>
#include <utility>

#include "base/BreakRequest.h"
#include "base/Failures.h"
#include "platform/FileCallWatch.h"

namespace {

[[noreturn]] void Raise(int code, const char* operation, const std::string& name) {
  throw FileError{code, operation, name};
}

void Check(int code, const char* operation, const std::string& name) {
  if (code != 0) Raise(code, operation, name);
}

// The handle is wrapped only after Check has passed, so a failed open leaves nothing to close.
FileHandle OpenWith(const std::string& name, OpenKind kind, const char* operation, std::uint32_t modeBits = 0) {
  NoteFileCall(operation, name);
  RawHandle handle{};
  Check(RawOpen(name, kind, modeBits, handle), operation, name);
  return FileHandle(handle, name);
}

// Repeats move(done, moved), a read or write of the bytes from done on,
// until size bytes have moved or a call moves none; returns how many moved.
template <typename Move>
std::size_t Transfer(const FileHandle& file, const char* operation, std::size_t size, Move&& move) {
  std::size_t done = 0;
  // A call may move fewer bytes than asked: 10 bytes can go as 6 and then 4, the second call
  // starting at done = 6. A size of 0 makes no call at all.
  while (done < size) {
    std::size_t moved = 0;
    Check(move(done, moved), operation, file.Name());
    // No bytes moved without an error is the end of the file for a read. Without this break the
    // loop would never end there.
    if (moved == 0) break;
    done += moved;
  }
  return done;
}

// Returns a short count instead of throwing, so that WriteBytes can move Place before it raises
// the error.
std::size_t WriteUpTo(FileHandle& file, std::uint64_t position, std::span<const std::uint8_t> bytes) {
  return Transfer(file, "write", bytes.size(), [&](std::size_t done, std::size_t& moved) {
    return RawWriteAt(file.Raw(), position + done, bytes.data() + done, bytes.size() - done, moved);
  });
}

// How often a run that waits for the set's lock looks again, and at Ctrl-C.
constexpr std::chrono::milliseconds LockPoll{10};

}  // namespace

FileHandle::FileHandle(RawHandle handle, std::string name) : Handle(handle), FileName(std::move(name)) {}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : Place(other.Place), Handle(other.Handle), Open(other.Open), FileName(std::move(other.FileName)) {
  // The source keeps its handle value but no longer counts as open, so its destructor does not
  // close the handle now owned here.
  other.Open = false;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this test, assigning a handle to itself would close its own file.
  if (this != &other) {
    if (Open) RawClose(Handle);
    Place = other.Place;
    Handle = other.Handle;
    Open = other.Open;
    FileName = std::move(other.FileName);
    other.Open = false;
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (Open) RawClose(Handle);
}

FileHandle OpenForReading(const std::string& name) { return OpenWith(name, OpenKind::Read, "open"); }

FileHandle OpenForUpdate(const std::string& name) { return OpenWith(name, OpenKind::Update, "open"); }

FileHandle CreateFile(const std::string& name) { return OpenWith(name, OpenKind::Create, "create"); }

FileHandle CreateNewFile(const std::string& name, FileHandle& like) {
  // The permission bits are read through the open handle of like, not by looking up its name
  // again.
  return OpenWith(name, OpenKind::CreateNew, "create", RawModeBits(like.Raw()));
}

FileHandle OpenOwnName(const std::string& name) { return OpenWith(name, OpenKind::ReadOwnName, "open"); }

FileHandle OpenWithoutWaiting(const std::string& name, bool update) {
  return OpenWith(name, update ? OpenKind::UpdateNoWait : OpenKind::ReadNoWait, "open");
}

FileHandle CreateOutputFile(const std::string& name) { return OpenWith(name, OpenKind::CreateOutput, "create"); }

FileHandle CreateFreshFile(const std::string& name, FileHandle& like) {
  return OpenWith(name, OpenKind::CreateFresh, "create", RawModeBits(like.Raw()));
}

std::size_t ReadBytesUpTo(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into) {
  // The watcher sees one call per operation, however many partial reads Transfer needs.
  NoteFileCall("read", file.Name());
  return Transfer(file, "read", into.size(), [&](std::size_t done, std::size_t& moved) {
    return RawReadAt(file.Raw(), position + done, into.data() + done, into.size() - done, moved);
  });
}

void ReadBytesAt(FileHandle& file, std::uint64_t position, std::span<std::uint8_t> into) {
  if (ReadBytesUpTo(file, position, into) < into.size()) throw ShortRead(file.Name());
}

void ReadBytes(FileHandle& file, std::span<std::uint8_t> into) {
  const std::size_t got = ReadBytesUpTo(file, file.Place, into);
  // Place moves by what was really read, even when that is too little: with 100 bytes wanted at 40
  // and 30 left, Place becomes 70 and then ShortRead is thrown. A system error inside Transfer
  // leaves Place as it was.
  file.Place += got;
  if (got < into.size()) throw ShortRead(file.Name());
}

// Leaves Place alone, so writes at a position can be mixed with sequential ones.
void WriteBytesAt(FileHandle& file, std::uint64_t position, std::span<const std::uint8_t> bytes) {
  NoteFileCall("write", file.Name());
  if (WriteUpTo(file, position, bytes) < bytes.size()) Raise(ShortWriteCode, "write", file.Name());
}

void WriteBytes(FileHandle& file, std::span<const std::uint8_t> bytes) {
  NoteFileCall("write", file.Name());
  const std::size_t put = WriteUpTo(file, file.Place, bytes);
  file.Place += put;
  if (put < bytes.size()) Raise(ShortWriteCode, "write", file.Name());
}

std::uint64_t FileSize(FileHandle& file) {
  std::uint64_t size = 0;
  Check(RawSize(file.Raw(), size), "size", file.Name());
  return size;
}

void TruncateAt(FileHandle& file, std::uint64_t length) {
  NoteFileCall("truncate", file.Name());
  Check(RawTruncate(file.Raw(), length), "truncate", file.Name());
}

// The watcher is told "write" as well, so that it sees the same word that a failure carries.
void ReserveSize(FileHandle& file, std::uint64_t length) {
  NoteFileCall("write", file.Name());
  Check(RawReserveSize(file.Raw(), length), "write", file.Name());
}

void ReserveRoom(FileHandle& file, std::uint64_t length) {
  NoteFileCall("write", file.Name());
  Check(RawReserveRoom(file.Raw(), file.Name(), length), "write", file.Name());
}

void FlushFile(FileHandle& file) {
  NoteFileCall("flush", file.Name());
  Check(RawFlush(file.Raw()), "flush", file.Name());
}

void CloseFile(FileHandle& file) {
  NoteFileCall("close", file.Name());
  // The watcher runs while the file still counts as open, so if it throws, the destructor closes
  // the file. Release must come before RawClose: when the close fails, the destructor must not
  // close the same handle a second time.
  file.Release();
  Check(RawClose(file.Raw()), "close", file.Name());
}

void FlushFolderOf(const std::string& name) {
  NoteFileCall("flush", name);
  Check(RawFlushFolderOf(name), "flush", name);
}

void RemoveFile(const std::string& name) {
  NoteFileCall("remove", name);
  Check(RawRemove(name, false), "remove", name);
}

// Differs from RemoveFile only in the flag, which asks for exactly this name.
void RemoveOwnName(const std::string& name) {
  NoteFileCall("remove", name);
  Check(RawRemove(name, true), "remove", name);
}

bool RemoveOwnNameOf(const std::string& name, FileHandle& opened) {
  NoteFileCall("remove", name);
  RawFacts standing;
  if (RawFactsOfName(name, true, standing) != 0) return false;
  const FileFacts open = FactsOf(opened);
  if (FileIdentity{standing.Device, standing.Number} != open.Identity) return false;
  Check(RawRemove(name, true), "remove", name);
  return true;
}

// A decoder's reads do not move Place, and a range beyond the end of the file throws. The source
// holds only a reference, so the FileHandle must outlive it.
void FileSource::ReadAt(std::uint64_t position, std::span<std::uint8_t> into) { ReadBytesAt(File, position, into); }

namespace {

// Waits a moment for another run's lock: says so the first time, and ends
// the wait when Ctrl-C is pressed.
void WaitAMoment(bool& waited, const std::function<void()>& onWait) {
  if (!waited) {
    waited = true;
    onWait();
  }
  if (BreakRequestPending()) throw BreakRequested{};
  std::this_thread::sleep_for(LockPoll);
}

LockOutcome TryLock(FileHandle& file, LockPart part, bool exclusive) {
  LockOutcome outcome = LockOutcome::Unsupported;
  Check(RawTryLock(file.Raw(), part, exclusive, outcome), "lock", file.Name());
  return outcome;
}

}  // namespace

// A lock that another run holds is asked for again every few milliseconds,
// not waited for in one blocking call: a blocking wait would go on through
// Ctrl-C, whose handler lets interrupted calls carry on.
//
// The mark that a writer wants the set (as SQLite's pending lock): a writer
// holds it alone from before it asks for the set until it has the set, and a
// reader takes it shared for the moment it takes the set. So a reader that
// comes while a writer waits finds the mark taken and waits too, and the
// writer waits only for the readers that were in before it.
bool LockFile(FileHandle& file, bool exclusive, const std::function<void()>& onWait) {
  bool waited = false;
  for (;;) {
    const LockOutcome mark = TryLock(file, LockPart::Wanted, exclusive);
    if (mark == LockOutcome::Unsupported) return false;
    if (mark == LockOutcome::Busy) {
      WaitAMoment(waited, onWait);
      continue;
    }
    for (;;) {
      const LockOutcome set = TryLock(file, LockPart::Set, exclusive);
      if (set != LockOutcome::Busy || !exclusive) {
        Check(RawUnlock(file.Raw(), LockPart::Wanted), "lock", file.Name());
        if (set != LockOutcome::Busy) return set == LockOutcome::Taken;
        break;
      }
      // The writer waits for the readers in, holding the mark.
      WaitAMoment(waited, onWait);
    }
    // A writer has the set: the reader waits without the mark.
    WaitAMoment(waited, onWait);
  }
}

void ShareLock(FileHandle& file) { Check(RawShareLock(file.Raw()), "lock", file.Name()); }

void UnlockFile(FileHandle& file) { Check(RawUnlock(file.Raw(), LockPart::Set), "lock", file.Name()); }

FileFacts FactsOf(FileHandle& file) {
  RawFacts raw;
  Check(RawFactsOf(file.Raw(), raw), "size", file.Name());
  return FileFacts{raw.Kind, raw.Size, {raw.Device, raw.Number}};
}

bool IsRegularFile(FileHandle& file) {
  RawFacts raw;
  return RawFactsOf(file.Raw(), raw) == 0 && raw.Kind == FileKind::Regular;
}

bool NameLeadsTo(const std::string& name, const FileIdentity& file) {
  RawFacts named;
  return RawFactsOfName(name, false, named) == 0 && FileIdentity{named.Device, named.Number} == file;
}

bool OwnedAlike(FileHandle& file, FileHandle& owner) { return RawOwnedAlike(file.Raw(), owner.Raw()); }

bool FindsNoFile(int code) {
  // Linux's numbers, which every system's file layer reports: EPERM, ENOENT,
  // ENXIO, EACCES, ENODEV, ENOTDIR, EISDIR, ELOOP.
  constexpr int Codes[] = {1, 2, 6, 13, 19, 20, 21, 40};
  return std::find(std::begin(Codes), std::end(Codes), code) != std::end(Codes);
}
