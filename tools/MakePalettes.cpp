// Writes the palette files of both games (XCOM1.gpl, .pal, .act and the same
// for XCOM2) into the folder given (palettes/ of the source tree by default).
#include <iostream>
#include <string>

#include "platform/Failures.h"
#include "tools/PaletteFiles.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: MakePalettes [FOLDER]\n";
    return 2;
  }
  const std::string folder = argc == 2 ? argv[1] : "palettes";
  try {
    palettes::WritePaletteFiles(folder);
  } catch (const FileError& error) {
    std::cerr << "MakePalettes: cannot " << error.Operation << " " << error.Name << " (error " << error.Code << ")\n";
    return 1;
  }
  std::cout << "Wrote the palette files into " << folder << "\n";
  return 0;
}
