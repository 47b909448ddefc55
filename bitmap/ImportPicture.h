#pragma once
#include <string>

#include "base/Canvas.h"
#include "base/GamePalette.h"

// Reads the BMP file fileName into a canvas of game palette indexes, top row
// first (DecodeBmp). Error 1 when there is no such file; nothing else is
// touched.
Canvas ImportPicture(const std::string& fileName, const GamePalette& palette);
