#pragma once
// What one run does, read from the command line before the command starts;
// the commands only read it.
#include <cstdint>
#include <string>

#include "base/GamePalette.h"
#include "bitmap/PictureFormat.h"

enum class CommandChoice : std::uint8_t {
  View = 1,
  ExtractAll = 2,
  ExtractOne = 3,
  Replace = 4,
  // --check and --rebuild-tab
  CheckTab = 5,
  RebuildTab = 6,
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
  // The picture file that ExtractOne writes or Replace reads; always ends in
  // the extension of Format.
  std::string BitmapName;
  // --out: the folder that x and e write into in place of the PCK file's,
  // as given; empty without it.
  std::string OutputFolder;
  // For x and e: the folder their picture files go into, made with the
  // folders above it before the command writes; empty where they go beside
  // the PCK file or where the BMP-File names them.
  std::string PictureFolder;
};
