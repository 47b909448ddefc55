#pragma once
// The words of error 15: why a palette file gives no palette.
#include <string>
#include <string_view>

#include "bitmap/PaletteFile.h"

// The message for the file name (as the value gave it); k is the palette
// number as the value gave it, empty when it gave none.
std::string PaletteRefusalMessage(const PaletteRefusal& refusal, std::string_view name, std::string_view k);
