#pragma once
#include <cstdint>
#include <string>

#include "archive/PictureIndex.h"
#include "base/Canvas.h"
#include "bitmap/ExportPicture.h"
#include "platform/Files.h"

// Draws picture number (1 to the count) of the open PCK file onto canvas as
// the export writes it (DrawPictureCanvas): error 10 for a picture with a
// pixel beyond MaxRows rows.
void DrawStoredPicture(FileHandle& pck, const PictureIndex& index, std::uint32_t number, Canvas& canvas);

// Writes picture number of the open PCK file to the picture file fileName
// with writer (made once for a whole export). Error 5
// for a number that is 0 or above the count, before anything is opened; error
// 10 for a picture with a pixel beyond MaxRows rows. The file is created only
// once the picture has been read and decoded.
void ExtractPicture(FileHandle& pck, const PictureIndex& index, ExportWriter& writer, std::uint32_t number,
                    const std::string& fileName);
