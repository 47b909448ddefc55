#pragma once
#include <cstdint>
#include <string>

#include "archive/PictureCode.h"
#include "archive/PictureIndex.h"

// Codes the canvas and writes it into baseName + ".pck" in place of picture
// number, or after the last picture when number is above the count, and
// brings the TAB file into step. A replacement also shifts index.Offsets.
void ReplacePicture(const std::string& baseName, std::uint64_t pckSize, PictureIndex& index, std::uint16_t number,
                    const Canvas& canvas);
