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

// A numbered error: its number (the exit status) and the text that goes into
// its message (a file name, a parameter, a picture number).
struct NumberedError {
  int Number;
  std::string Text;
};

// Ctrl-C (Ctrl-Break) was pressed; the next console write or key read ends the run.
struct BreakRequested {};

// No window could be opened for the browser.
struct NoScreen {
  std::string Reason;
};
