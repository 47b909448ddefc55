#pragma once
#include <string>

#include "base/ByteSource.h"
#include "base/Canvas.h"
#include "base/Image.h"
#include "bitmap/ImageRule.h"
#include "bitmap/PaletteCheck.h"
#include "bitmap/PictureFormat.h"

// The size of a single picture: 32 pixels wide (else error 8) and 1 to 62
// rows high (else error 9), the refusals speaking of a BMP file or, as
// format says, of the PNG file fileName.
ImageRule PictureRule(const std::string& fileName, PictureFormat format);

// The picture of the picture file in source (BMP or PNG as format says, its
// size as PictureRule takes it) as a canvas of indexes of check's chosen
// palette, top row first, its colours matched against it and counted by
// check; every position after the picture holds 0.
Canvas ReadPicture(ByteSource& source, const std::string& fileName, PictureFormat format, PaletteCheck& check);

// The image of the picture file fileName (DecodeBmp or DecodePng as format
// says), of a size rule takes. Error 1 when there is no such file; nothing
// else is touched.
Image ImportImage(const std::string& fileName, PictureFormat format, PaletteCheck& check, const ImageRule& rule);

// The same for a single picture, as ReadPicture reads it.
Canvas ImportPicture(const std::string& fileName, PictureFormat format, PaletteCheck& check);
