#pragma once
// A descriptor that becomes readable (one byte each time) when SIGINT raises
// the break flag, for the thread of a BreakWatch. -1 before
// InstallSignalHandlers.
int BreakWakeupDescriptor();
