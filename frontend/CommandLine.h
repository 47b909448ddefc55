#pragma once
// Reading the command line "[Option] [Command] PCK-File [Number [BMP-File]]"
// into the run settings. It is read in two steps because the PCK file must be
// found before the Number parameter is judged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/ParameterTable.h"
#include "frontend/RunSettings.h"

// Option (first parameter only), command (a parameter of one character) and
// PCK-File into settings. Returns the position of the parameter after the
// PCK-File. Errors 2 (unknown option) and 3 (unknown command).
std::size_t ReadCommandAndBaseName(const ParameterTable& table, RunSettings& settings);

// For a command a long option chose: the first word is the PCK-File.
// Returns the position of the word after it.
std::size_t ReadBaseName(const ParameterTable& table, RunSettings& settings);

// For e and r, where the Number stands at position p: a BMP-File (the word
// after it, when that is the last word) whose extension is ".png", in any
// case, makes the picture file a PNG file, as --png does. Read before the
// set is opened, since a run with PNG files first loads libpng.
void ReadBitmapFormat(const ParameterTable& table, std::size_t p, RunSettings& settings);

// For e and r, in a set of count pictures: PictureNumber from the parameter
// at position p, if there is one, and BitmapName from the one after it when
// that is the last word; otherwise stem (BaseName, or for a sheet the name
// of BaseName's); either with the extension of settings.Format (".bmp", or
// ".png") in place of its own. For e with --out that name goes into the
// --out folder (without the folders of stem), which with the BMP-File's own
// folders becomes PictureFolder. Error 4 for a Number that is no number.
void ReadNumberAndBitmap(const ParameterTable& table, std::size_t p, std::uint32_t count, std::string_view stem,
                         RunSettings& settings);
