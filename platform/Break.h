#pragma once
// The system's side of Ctrl-C: its signal raises the program's break flag
// (base/BreakRequest.h).

// Routes SIGINT to the break flag and ignores SIGXFSZ, so a file-size limit
// gives a write error instead of killing the program.
void InstallSignalHandlers();
// A descriptor that becomes readable (one byte each time) when SIGINT raises
// the flag, for a wait that sleeps where the flag cannot be seen: the picture
// window's. -1 before InstallSignalHandlers.
int BreakWakeupDescriptor();
