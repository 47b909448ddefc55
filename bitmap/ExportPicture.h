#pragma once
#include <string>

#include "base/Canvas.h"
#include "base/GamePalette.h"

// Writes the canvas (top row first) to the BMP file fileName with the
// palette's colours, creating or emptying it, in one write.
void ExportPicture(const Canvas& canvas, const GamePalette& palette, const std::string& fileName);
