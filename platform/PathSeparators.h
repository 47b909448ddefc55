#pragma once
// The characters that end a folder name in a path, so that the file-name
// part of a path is the text after the last of them. On Windows a "\" and
// the ":" after a drive letter end a folder name too; on POSIX systems "\" is
// an ordinary character of a file name.
#include <string_view>

#ifdef _WIN32
inline constexpr std::string_view PathSeparators = "/\\:";
// What the program puts between a folder and a name it adds to it.
inline constexpr char JoiningSeparator = '\\';
#else
inline constexpr std::string_view PathSeparators = "/";
inline constexpr char JoiningSeparator = '/';
#endif

// A path that starts at a root of its own, so that no folder can go before
// it: "/..." and on Windows also "\...", and any with a drive letter.
inline bool IsRootedPath(std::string_view path) {
  if (path.empty()) return false;
#ifdef _WIN32
  return path.front() == '/' || path.front() == '\\' || (path.size() >= 2 && path[1] == ':');
#else
  return path.front() == '/';
#endif
}
