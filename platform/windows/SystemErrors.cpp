#include "platform/windows/SystemErrors.h"

#include <windows.h>

namespace {

// Codes that MinGW's headers do not name.
constexpr DWORD ErrorDirectoryNotSupported = 336;
constexpr DWORD ErrorFileSystemLimitation = 665;
constexpr DWORD ErrorDiskQuotaExceeded = 1295;

struct Mapping {
  DWORD Windows;
  int Linux;
};

constexpr Mapping Mappings[] = {
    // ENOENT: no such file or folder, or a name the system cannot take.
    {ERROR_FILE_NOT_FOUND, 2},
    {ERROR_PATH_NOT_FOUND, 2},
    {ERROR_INVALID_DRIVE, 2},
    {ERROR_BAD_NETPATH, 2},
    {ERROR_BAD_NET_NAME, 2},
    {ERROR_INVALID_NAME, 2},
    {ERROR_BAD_PATHNAME, 2},
    {ERROR_DIRECTORY, 2},
    {ERROR_NO_UNICODE_TRANSLATION, 2},
    // EEXIST: a new file's name stands already.
    {ERROR_FILE_EXISTS, 17},
    {ERROR_ALREADY_EXISTS, 17},
    // EACCES: refused, or held by another program.
    {ERROR_ACCESS_DENIED, 13},
    {ERROR_SHARING_VIOLATION, 13},
    {ERROR_LOCK_VIOLATION, 13},
    {ERROR_NETWORK_ACCESS_DENIED, 13},
    {ERROR_CANNOT_MAKE, 13},
    {ERROR_DRIVE_LOCKED, 13},
    {ERROR_LOCK_FAILED, 13},
    {ERROR_DELETE_PENDING, 13},
    {ErrorDirectoryNotSupported, FolderErrorCode},
    // ENOSPC: the disk or the user's quota is full.
    {ERROR_HANDLE_DISK_FULL, 28},
    {ERROR_DISK_FULL, 28},
    {ErrorDiskQuotaExceeded, 28},
    // EFBIG: larger than the file system takes.
    {ERROR_FILE_TOO_LARGE, 27},
    {ErrorFileSystemLimitation, 27},
    // EROFS
    {ERROR_WRITE_PROTECT, 30},
    {ERROR_FILENAME_EXCED_RANGE, NameTooLongErrorCode},
    {ERROR_BUFFER_OVERFLOW, NameTooLongErrorCode},
    // EMFILE and ENOMEM
    {ERROR_TOO_MANY_OPEN_FILES, 24},
    {ERROR_NOT_ENOUGH_MEMORY, 12},
    {ERROR_OUTOFMEMORY, 12},
};

}  // namespace

int LinuxErrorCode(unsigned long windowsError) {
  for (const Mapping& mapping : Mappings)
    if (mapping.Windows == windowsError) return mapping.Linux;
  return OtherSystemErrorCode;
}
