// Folders on Windows: listed with FindFirstFileExW, made with
// CreateDirectoryW. The file system matches names without regard to case
// itself, so a name is used as given.
#include "platform/Folders.h"

#include <windows.h>

#include <optional>

#include "base/Failures.h"
#include "platform/PathSeparators.h"
#include "platform/windows/SystemErrors.h"
#include "platform/windows/WideText.h"

namespace {

std::optional<std::wstring> WideName(const std::string& name) {
  if (name.empty()) return std::nullopt;
  return WideFromUtf8(name);
}

bool IsSeparator(char c) { return PathSeparators.find(c) != std::string_view::npos; }

// A folder reached through a reparse point (a junction, a link) is not
// entered: it may lead back to where the walk began.
EntryKind KindOf(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EntryKind::Other : EntryKind::Folder;
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::Other : EntryKind::File;
}

// Where the folders that can be made begin: after the server and the share
// of a network path (\\server\share\...), else at the start.
std::size_t FirstPart(const std::string& folder) {
  if (folder.size() < 2 || !IsSeparator(folder[0]) || !IsSeparator(folder[1])) return 0;
  const std::size_t server = folder.find_first_of("/\\", 2);
  if (server == std::string::npos) return folder.size();
  const std::size_t share = folder.find_first_of("/\\", server + 1);
  return share == std::string::npos ? folder.size() : share;
}

}  // namespace

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  std::string pattern = folder;
  if (!pattern.empty() && !IsSeparator(pattern.back())) pattern += '\\';
  pattern += '*';
  const std::optional<std::wstring> path = WideFromUtf8(pattern);
  if (!path) throw FileError{LinuxErrorCode(ERROR_INVALID_NAME), "open", folder};
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(path->c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  std::vector<FolderEntry> entries;
  if (search == INVALID_HANDLE_VALUE) {
    // The root of an empty drive holds no "." to find.
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return entries;
    throw FileError{LinuxErrorCode(error), "open", folder};
  }
  do {
    const std::string name = Utf8FromWide(found.cFileName);
    if (name != "." && name != "..") entries.push_back({name, KindOf(found.dwFileAttributes)});
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) throw FileError{LinuxErrorCode(error), "read", folder};
  return entries;
}

bool IsFolder(const std::string& name) {
  const std::optional<std::wstring> path = WideName(name);
  const DWORD attributes = path ? ::GetFileAttributesW(path->c_str()) : INVALID_FILE_ATTRIBUTES;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void MakeFolders(const std::string& folder) {
  const std::size_t first = FirstPart(folder);
  for (std::size_t end = folder.find_first_of(PathSeparators, first + 1);;
       end = folder.find_first_of(PathSeparators, end + 1)) {
    const std::string part = folder.substr(0, end);
    // A drive letter, a doubled or a last separator adds no folder.
    const bool drive = end != std::string::npos && folder[end] == ':';
    if (part.size() > first && !drive && !IsSeparator(part.back()) && !IsFolder(part)) {
      const std::optional<std::wstring> path = WideName(part);
      if (!path) throw FileError{LinuxErrorCode(ERROR_INVALID_NAME), "create", part};
      // Another run may have made it meanwhile.
      if (!::CreateDirectoryW(path->c_str(), nullptr)) {
        const DWORD error = ::GetLastError();
        if (!IsFolder(part)) throw FileError{LinuxErrorCode(error), "create", part};
      }
    }
    if (end == std::string::npos) return;
  }
}
