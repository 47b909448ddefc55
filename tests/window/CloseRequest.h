#pragma once
// Asks a window on the X display to close, as a window manager's close
// button does (WM_DELETE_WINDOW). False when the display cannot be reached.
bool AskWindowToClose(unsigned long window);
