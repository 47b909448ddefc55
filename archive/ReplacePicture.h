#pragma once
#include <cstdint>

#include "archive/PictureIndex.h"
#include "archive/SpriteFiles.h"
#include "base/Canvas.h"

// Codes the canvas and writes it into the PCK file in place of picture
// number, or after the last picture when number is above the count, and
// brings the TAB file into step. A replacement also shifts index.Offsets.
void ReplacePicture(const SpriteFiles& files, std::uint64_t pckSize, PictureIndex& index, std::uint16_t number,
                    const Canvas& canvas);
