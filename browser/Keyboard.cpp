#include "browser/Keyboard.h"

void FlushKeyboard(EmulatedPc&) {}
