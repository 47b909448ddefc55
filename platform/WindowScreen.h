#pragma once
#include <memory>

#include "pc/EmulatedPc.h"

// The screen of the PC in a window of its own; nothing of the window library
// is touched until the PC sets mode 13h.
std::unique_ptr<PcScreen> MakeWindowScreen();
