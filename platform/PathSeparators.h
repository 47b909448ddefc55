#pragma once
// The characters that end a folder name in a path, so that the file-name
// part of a path is the text after the last of them. On Windows a "\" and
// the ":" after a drive letter end a folder name too; on POSIX systems "\" is
// an ordinary character of a file name.
#include <string_view>

#ifdef _WIN32
inline constexpr std::string_view PathSeparators = "/\\:";
#else
inline constexpr std::string_view PathSeparators = "/";
#endif
