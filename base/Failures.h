#pragma once
// The ways a run can end early. Each travels up as an exception to the entry
// point, which alone turns it into console text and an exit status.
#include <string>

// A failed file operation: the system's error number (or ShortReadCode /
// ShortWriteCode), the one-word operation, and the file name as the program
// built it.
struct FileError {
  int Code;
  std::string Operation;
  std::string Name;
};

inline constexpr int ShortReadCode = 100;
inline constexpr int ShortWriteCode = 101;

// A read that found fewer bytes than the file was expected to hold.
inline FileError ShortRead(const std::string& name) { return FileError{ShortReadCode, "read", name}; }

// The numbered errors; each number is also the exit status.
enum class ErrorNumber : int {
  FileNotFound = 1,
  UnknownOption = 2,
  UnknownCommand = 3,
  NotANumber = 4,
  NumberNotFound = 5,
  NoBmpFile = 6,
  BmpTypeNotSupported = 7,
  BmpWidthNot32 = 8,
  BmpHeightNot1To62 = 9,
  PictureDamaged = 10,
  PckTooBigForTab = 11,
  // A picture file drawn in the other palette's colours; its text is the
  // whole message.
  OtherColours = 14,
  // A --palette file that gives no palette; the text is the whole message.
  PaletteRefused = 15,
};

// Which picture file a refusal of the import (errors 6, 8 and 9) speaks of:
// a BMP file, or a PNG file, which error 6 calls no PNG file or a damaged
// one; or a sprite sheet, or an option that shapes one, whose refusal's
// text is its whole message.
enum class RefusedFile : unsigned char { Bmp, Png, DamagedPng, Sheet };

// A numbered error and the text that goes into its message (a file name, a
// parameter, a picture number), and a line that may follow the error line
// to point the way out (empty: none).
struct NumberedError {
  ErrorNumber Number;
  std::string Text;
  RefusedFile File = RefusedFile::Bmp;
  std::string Hint = {};
};

// Ctrl-C (Ctrl-Break) was pressed; the next console write or key read ends the run.
struct BreakRequested {};

// No window could be opened for the browser.
struct NoScreen {
  std::string Reason;
};

// libpng, which PNG files need, could not be loaded.
struct NoPngLibrary {
  std::string Reason;
};

// Exit statuses besides the numbered errors and the system's error numbers.
inline constexpr int NoScreenStatus = 12;
inline constexpr int NoPngLibraryStatus = 198;
inline constexpr int BreakStatus = 255;
// A TAB file that does not describe its PCK file, as --check finds it.
inline constexpr int TabMismatchStatus = 10;
// The run could not go on for a reason that is none of the above (memory
// running out, say); it ends as a runtime error with this code.
inline constexpr int InternalFailureCode = 199;
