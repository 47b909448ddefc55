#pragma once
// The texts the program prints: its banner, the usage text, and the lines
// that end a run early.
#include <string>
#include <string_view>

#include "archive/OpenSet.h"
#include "base/Console.h"
#include "base/Failures.h"

inline constexpr std::string_view Banner = "\rGlimmet 1.0 for XCOM1/2 by J.Norrow\r\n\r\n";

// The nine lines of the usage text and the empty lines between its groups.
void ShowUsage(Console& console);

// The message of numbered error number, made from its text, which it holds
// whole.
std::string ErrorMessage(ErrorNumber number, std::string_view text);

// "Error " + number + ": " + message, and a line end; then the error's hint
// with its line end, when it has one.
void PrintErrorLine(Console& console, const NumberedError& error);

// "Runtime error " + code as three digits + " at " + operation + " " + name
// + "." and a line end.
std::string RuntimeErrorLine(const FileError& error);

// The line, with its line end, of what opening the set found before the
// command starts:
// "Waiting for " + the PCK file's name + ", which another run is using.",
// "Restored " + the PCK file's name + " from " + the journal's name + ".",
// "Ignored " + the journal's name + ": it does not fit " + the PCK file's name + ".".
std::string SetNoticeLine(SetNotice notice, std::string_view pckName, std::string_view journalName);

// The runtime error line of a run that could not go on for another reason:
// "Runtime error 199 at run " + what + "." and a line end.
std::string InternalFailureLine(std::string_view what);

// A progress text stands without a line end while its work runs, so that an
// error from that work continues the same line: verb + name + " ... ". text
// is where it is put together: a loop that prints one after another passes
// the same text each time, so that no picture allocates one.
void PrintProgress(Console& console, std::string_view verb, std::string_view name, std::string& text);
void PrintProgress(Console& console, std::string_view verb, std::string_view name);
// "Done." and a line end, once the work of a progress text is done.
void PrintDone(Console& console);
