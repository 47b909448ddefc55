#pragma once
#include <cstdint>
#include <functional>

#include "archive/PictureCode.h"
#include "archive/PictureIndex.h"
#include "platform/Files.h"

// What is done with a picture's code while it is read.
using CodeUse = std::function<void(const StoredCode& code)>;

// Hands use the code of picture n (1 <= n <= Count) of the open PCK file,
// from its offset up to the next picture's, to be read as it is walked. A
// range that runs backwards or past the end of the file is a short read,
// before use is called.
void ReadPictureCode(FileHandle& pck, const PictureIndex& index, std::uint32_t n, const CodeUse& use);
