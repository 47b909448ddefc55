#pragma once
#include "pc/EmulatedPc.h"

// The colours the VGA BIOS loads into the DAC when it sets mode 13h: the 16
// text colours, 16 greys, nine rings of 24 hues (three brightnesses, each at
// three saturations) and 8 blacks.
DacTable VgaDefaultColours();
