#pragma once
// The browser's reader over the bytes of a PCK file held in memory: each
// picture's code handed over where it stands, as the program reads the file.
#include <string>

#include "archive/PictureIndex.h"
#include "browser/ShowPictures.h"
#include "support/Bytes.h"

// pck and index must outlive the reader. A range that runs backwards or past
// the end of the bytes is a short read of name.
PictureReader MemoryPictureReader(const Bytes& pck, const PictureIndex& index, const std::string& name = "SPRITES.pck");
