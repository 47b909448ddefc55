#pragma once
// Turning the palette indexes of a picture file into the indexes of the
// palette a run uses (a game's, or one read from a file) by exact colour.
#include <array>
#include <cstdint>
#include <span>

#include "base/Palette.h"

// One number per 8-bit red, green, blue triple: red * 65536 + green * 256 + blue.
using ColourKey = std::uint32_t;
using ColourKeys = std::array<ColourKey, 256>;

// The key of a colour on the file's 8-bit scale.
ColourKey ColourKeyOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue);

// The keys of the palette's 256 colours.
ColourKeys GameColourKeys(const Palette& palette);

// The game index of a colour where no file index speaks for it: the highest
// below 255 that has the colour, 255 when only that one has it, 0 when none
// has it.
std::uint8_t GameIndexOfColour(const ColourKeys& game, ColourKey key);

// Entry f is the game index that file index f becomes.
using IndexMap = std::array<std::uint8_t, 256>;

// filePalette holds the file's entries of blue, green, red and one unused
// byte, at most 256 of them. A file index keeps its own index when the game
// has the same colour there; otherwise it becomes the highest game index
// below 255 with its colour, 255 when only that one has it, and 0 when none
// has it. Indexes beyond the file's palette become 0.
IndexMap MakeIndexMap(const Palette& palette, std::span<const std::uint8_t> filePalette);
