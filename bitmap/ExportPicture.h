#pragma once
#include <string>

#include "base/Canvas.h"
#include "base/GamePalette.h"
#include "bitmap/BmpFile.h"
#include "bitmap/PictureFormat.h"

// What an export writes its files with, made once for all its pictures: the
// format and the game palette, and the BMP file's palette made from it.
struct ExportColours {
  PictureFormat Format = PictureFormat::Bmp;
  GamePalette Palette{};
  BmpPalette Bmp{};
};

ExportColours MakeExportColours(PictureFormat format, const GamePalette& palette);

// Writes the canvas (top row first) to the file fileName (EncodeBmp or
// EncodePng), creating or emptying it, in one write.
void ExportPicture(const Canvas& canvas, const ExportColours& colours, const std::string& fileName);
