#pragma once
// The system's side of Ctrl-C: its signal (on Windows the console's Ctrl-C
// and Ctrl-Break) raises the program's break flag (base/BreakRequest.h).

// Routes Ctrl-C to the break flag; on POSIX systems also ignores SIGXFSZ, so
// a file-size limit gives a write error instead of killing the program.
void InstallSignalHandlers();
