#pragma once
// The palette that a --palette value names.
#include <string>

#include "base/Palette.h"

// The file of that name when there is one (found as every file is, case
// ignored where the name does not exist as written); else, for a value
// FILE:K with K decimal digits, palette K (from 0) of FILE. The file is read
// and recognised by its bytes (bitmap/PaletteFile.h). Error 1 for the whole
// value when neither is a file; error 15, naming FILE, when the file gives
// no palette; a failed read is its runtime error.
Palette ReadPaletteOption(const std::string& value);
