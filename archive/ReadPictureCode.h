#pragma once
#include <cstdint>

#include "archive/PictureCode.h"
#include "archive/PictureIndex.h"
#include "archive/SpriteFiles.h"

// The bytes of picture n (1 <= n <= Count) from the PCK file: from its offset
// up to the next picture's. A range that runs backwards or past the end of
// the file is a short read.
PictureCode ReadPictureCode(const SpriteFiles& files, const PictureIndex& index, std::uint32_t n);
