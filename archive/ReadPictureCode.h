#pragma once
#include <cstdint>
#include <functional>

#include "archive/PictureCode.h"
#include "archive/PictureIndex.h"
#include "archive/SpriteFiles.h"

// What is done with a picture's code while the PCK file is open.
using CodeUse = std::function<void(const StoredCode& code)>;

// Opens the PCK file, hands use the code of picture n (1 <= n <= Count),
// from its offset up to the next picture's, to be read as it is walked, and
// closes the file again. A range that runs backwards or past the end of the
// file is a short read, before use is called.
void ReadPictureCode(const SpriteFiles& files, const PictureIndex& index, std::uint32_t n, const CodeUse& use);
