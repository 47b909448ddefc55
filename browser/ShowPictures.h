#pragma once
#include <string>

#include "archive/PictureIndex.h"
#include "bitmap/GamePalettes.h"
#include "platform/EmulatedPc.h"

// Shows every picture of baseName + ".pck", 24 to a page; each key press
// turns to the next page, and the key after the last page returns.
void ShowPictures(const std::string& baseName, const PictureIndex& index, const GamePalette& palette, EmulatedPc& pc);
