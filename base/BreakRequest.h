#pragma once
// Ctrl-C stands for Ctrl-Break: it only raises this flag, and the next
// console write (or key read in the browser) ends the run, so work between
// two console writes is never cut off half-way. The flag is one lock-free
// atomic, so a signal handler or a console-control thread may raise it.

// Raises the flag, as SIGINT or Ctrl-C in the picture window does.
void RequestBreak();
bool BreakRequestPending();
// Lowers it again: a test that pressed Ctrl-C leaves the next one a clean run.
void ClearBreakRequest();
