#pragma once
#include <cstdint>
#include <string>

#include "archive/PictureCode.h"
#include "archive/PictureIndex.h"
#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"

// Writes picture number of baseName + ".pck" to the BMP file fileName, with
// the palette's colours. Error 5 for a number that is 0 or above the count;
// error 10 for a picture with a pixel beyond MaxRows rows. The BMP file is
// created only once the picture has been read and decoded.
void ExportPicture(const std::string& baseName, const PictureIndex& index, const GamePalette& palette,
                   std::uint32_t number, const std::string& fileName);

// The same with the picture read through pck, which stays open for the next,
// and the palette already in the file's form (MakeBmpPalette), as the export
// of a whole set writes one picture after another.
void ExportPicture(PckReader& pck, const PictureIndex& index, const BmpPalette& colours, std::uint32_t number,
                   const std::string& fileName);
