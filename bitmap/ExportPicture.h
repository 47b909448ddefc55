#pragma once
#include <string>

#include "base/Canvas.h"
#include "bitmap/BmpFile.h"

// Writes the canvas (top row first) to the BMP file fileName with the
// colours of a game palette (MakeBmpPalette), creating or emptying it, in
// one write.
void ExportPicture(const Canvas& canvas, const BmpPalette& colours, const std::string& fileName);
