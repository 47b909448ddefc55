#pragma once
#include <cstdint>
#include <string>

#include "archive/PictureIndex.h"
#include "bitmap/ExportPicture.h"
#include "platform/Files.h"

// Writes picture number of the open PCK file to the picture file fileName
// with writer (made once for a whole export). Error 5
// for a number that is 0 or above the count, before anything is opened; error
// 10 for a picture with a pixel beyond MaxRows rows. The file is created only
// once the picture has been read and decoded.
void ExtractPicture(FileHandle& pck, const PictureIndex& index, ExportWriter& writer, std::uint32_t number,
                    const std::string& fileName);
