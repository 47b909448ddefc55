#pragma once
#include <string>

#include "base/Canvas.h"
#include "bitmap/PaletteCheck.h"
#include "bitmap/PictureFormat.h"

// Reads the picture file fileName, a BMP file (DecodeBmp) or a PNG file
// (DecodePng) as format says, into a canvas of game palette indexes, top row
// first, its colours matched against check's chosen palette and counted by
// check. Error 1 when there is no such file; nothing else is touched.
Canvas ImportPicture(const std::string& fileName, PictureFormat format, PaletteCheck& check);
