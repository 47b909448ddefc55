#pragma once
#include <cstdint>
#include <string>

#include "archive/PictureIndex.h"
#include "bitmap/BmpFile.h"
#include "platform/Files.h"

// Writes picture number of the open PCK file to the BMP file fileName with the colours
// of a game palette (MakeBmpPalette, made once for a whole export). Error 5 for a number that is 0 or above the count,
// before anything is opened; error 10 for a picture with a pixel beyond
// MaxRows rows. The BMP file is created only once the picture has been read
// and decoded.
void ExtractPicture(FileHandle& pck, const PictureIndex& index, const BmpPalette& colours,
                    std::uint32_t number, const std::string& fileName);
