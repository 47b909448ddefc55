#pragma once
#include "platform/EmulatedPc.h"

// Empties the BIOS keyboard buffer.
void FlushKeyboard(EmulatedPc& pc);
