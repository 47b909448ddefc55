#pragma once
// What one run does, read from the command line before the command starts;
// the commands only read it.
#include <cstdint>
#include <string>

#include "base/GamePalette.h"
#include "base/Palette.h"
#include "bitmap/PictureFormat.h"

enum class CommandChoice : std::uint8_t {
  View = 1,
  ExtractAll = 2,
  ExtractOne = 3,
  Replace = 4,
  // --check and --rebuild-tab
  CheckTab = 5,
  RebuildTab = 6,
  // x and r with --sheet
  ExtractSheet = 7,
  ReplaceSheet = 8,
};

struct RunSettings {
  // Set by the long options --help and --version: the run prints its help
  // text or its banner alone, and reads no file.
  bool ShowHelp = false;
  bool ShowVersion = false;
  Game PaletteChoice = Game::Xcom1;
  CommandChoice Command = CommandChoice::View;
  // The PCK-File parameter without its extension, folders included.
  std::string BaseName;
  // The picture, counted from 1, that ExtractOne writes or Replace replaces.
  std::uint32_t PictureNumber = 1;
  // BMP files, or PNG files with --png or a BMP-File ending in ".png": what
  // x and e write and r reads.
  PictureFormat Format = PictureFormat::Bmp;
  // The picture file that ExtractOne writes or Replace reads (or the sheet
  // that ReplaceSheet reads); always ends in the extension of Format.
  std::string BitmapName;
  // --palette: the value as given (FILE, or FILE:K); empty without it.
  std::string PaletteFile;
  // The colours of the run, read before the set is opened: those of
  // PaletteFile, else the game palette of PaletteChoice. A picture file in
  // the colours of OtherColours, the game palette of the other option, is
  // taken for a slip.
  Palette Colours{};
  Palette OtherColours{};
  // --sheet: the most cells a row of a sheet holds; 0 without it.
  std::uint32_t SheetColumns = 0;
  // --cell-height: the height of a sheet's cells; 0 for that of the set's
  // tallest picture.
  std::uint32_t CellHeight = 0;
  // --out: the folder that x and e write into in place of the PCK file's,
  // as given; empty without it.
  std::string OutputFolder;
  // For x and e: the folder their picture files go into, made with the
  // folders above it before the command writes; empty where they go beside
  // the PCK file or where the BMP-File names them.
  std::string PictureFolder;
};
