#pragma once
#include <string>

#include "archive/PictureCode.h"
#include "bitmap/GamePalettes.h"

// Reads the BMP file fileName into a canvas of game palette indexes, top row
// first, matching its colours against palette. Errors 1, 6, 7, 8 and 9, or a
// failed read; nothing else is touched.
Canvas ImportPicture(const std::string& fileName, const GamePalette& palette);
