#pragma once
// The game palettes as paint programs load them: a GIMP palette (.gpl), a
// JASC palette (.pal: Paint Shop Pro, Aseprite, GraphicsGale) and an Adobe
// colour table (.act), 256 entries each, for XCOM1 and XCOM2.
//
// Their colours are those of the BMP files that `x` and `e` write (each game
// value v as 4 * v), not the game values stretched to 255: `r` matches
// colours exactly, so a colour picked from these files must be the very
// colour of the file's palette.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/GamePalettes.h"
#include "bitmap/PaletteFile.h"
#include "platform/Files.h"

namespace palettes {

struct PaletteFile {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
};

inline std::vector<PaletteFile> PaletteFiles() {
  std::vector<PaletteFile> files;
  struct GameFiles {
    std::string Name;
    std::string Option;
    Game Choice;
  };
  for (const GameFiles& game : {GameFiles{"XCOM1", "-1", Game::Xcom1}, GameFiles{"XCOM2", "-2", Game::Xcom2}}) {
    const Palette& colours = GameColours(game.Choice);
    const std::string origin =
        "The colours of the BMP files that GLIMMET writes for " + game.Name + " (option " + game.Option + ").";
    const std::array<std::string_view, 2> comments = {origin,
                                                      "Index 254 is transparent; 255 is never stored in a picture."};
    files.push_back({game.Name + ".gpl", EncodeGimpPalette(colours, "GLIMMET " + game.Name, comments)});
    files.push_back({game.Name + ".pal", EncodeJascPalette(colours)});
    files.push_back({game.Name + ".act", EncodeAdobeColourTable(colours)});
  }
  return files;
}

inline void WritePaletteFiles(const std::string& folder) {
  for (const PaletteFile& file : PaletteFiles()) {
    FileHandle handle = CreateFile(folder + "/" + file.Name);
    WriteBytes(handle, std::span<const std::uint8_t>(file.Bytes));
    CloseFile(handle);
  }
}

}  // namespace palettes
