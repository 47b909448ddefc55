#pragma once
// The sprite sheets of --sheet (bitmap/SpriteSheet.h): x writes all pictures
// of a set into one sheet file, r puts a sheet back in one write-back.
#include <cstdint>
#include <string>

#include "archive/OpenSet.h"
#include "base/Console.h"
#include "bitmap/ImageRule.h"
#include "frontend/RunSettings.h"
#include "pc/EmulatedPc.h"

// The size of a sheet read with cells cellHeight rows high: any width that
// is a multiple of 32, any height that is a multiple of cellHeight, at most
// MostSheetPixels pixels; refused in the words of SheetMessages, naming the
// file name.
ImageRule SheetRule(const std::string& name, std::uint32_t cellHeight);

// Writes NAME-sheet.bmp (or .png) beside the PCK file: settings.SheetColumns
// cells a row (fewer for fewer pictures), each as tall as the tallest
// picture or settings.CellHeight. Error 9 for a picture taller than the
// given cell height, and for a sheet of more pixels than a sheet holds; the
// file is created only once every picture has been read.
int ExtractSheetFile(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc& pc);

// Reads the sheet settings.BitmapName, cut into cells as tall as the set's
// tallest picture or settings.CellHeight, and puts cell k in place of
// picture settings.PictureNumber + k, appending past the last picture up to
// the last cell that draws a pixel. A cell that shows its picture as x
// draws it leaves that picture's bytes as they are; any other becomes a
// picture as tall as its lowest row that draws a pixel, never shorter than
// the picture it replaces. The whole sheet is one write-back, after the
// refusals of the sheet (errors 1, 6, 7, 8, 9 and 14), of Number 0 (error
// 5), of a picture taller than the cells (error 9) and of the write-back.
int ReplaceSheetFile(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc& pc);
