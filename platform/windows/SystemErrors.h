#pragma once
// Runtime errors print the same numbers on Windows as on Linux: each Windows
// error code that a file operation can meet maps to the Linux error number
// of the same failure, and any other to OtherSystemErrorCode. A raw Windows
// code is never printed: its numbers mean something else on Linux.

// EIO: an input/output error the program cannot name more closely.
inline constexpr int OtherSystemErrorCode = 5;
// ENOTDIR and EISDIR: a file where a folder is expected, and a folder where
// a file is. Windows reports these as "path not found" and "access denied",
// so the file layer tells them apart itself.
inline constexpr int NotAFolderErrorCode = 20;
inline constexpr int FolderErrorCode = 21;
// ENAMETOOLONG
inline constexpr int NameTooLongErrorCode = 36;

int LinuxErrorCode(unsigned long windowsError);
