#pragma once
// Ctrl-C stands for Ctrl-Break: it only sets a flag, and the next console
// write (or key read in the browser) ends the run, so work between two
// console writes is never cut off half-way.

// Routes SIGINT to the flag and ignores SIGXFSZ, so a file-size limit gives a
// write error instead of killing the program.
void InstallSignalHandlers();
// Sets the flag, as Ctrl-C in the picture window does.
void RequestBreak();
bool BreakRequestPending();
// A descriptor that becomes readable (one byte each time) when SIGINT sets the
// flag, for a wait that sleeps where the flag cannot be seen: the picture
// window's. -1 before InstallSignalHandlers.
int BreakWakeupDescriptor();
