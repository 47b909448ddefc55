// Writes the palette files of both games (XCOM1.gpl, .pal, .act and the same
// for XCOM2) into the folder given (palettes/ of the source tree by default).
#include "tools/PaletteFiles.h"
#include "tools/WriteIntoFolder.h"

int main(int argc, char** argv) {
  return WriteIntoFolder(argc, argv, "MakePalettes", "palettes", palettes::WritePaletteFiles);
}
