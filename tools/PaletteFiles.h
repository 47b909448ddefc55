#pragma once
// The game palettes as paint programs load them: a GIMP palette (.gpl), a
// JASC palette (.pal: Paint Shop Pro, Aseprite, GraphicsGale) and an Adobe
// colour table (.act), 256 entries each, for XCOM1 and XCOM2.
//
// Their colours are those of the BMP files that `x` and `e` write (each game
// value v as 4 * v), not the game values stretched to 255: `r` matches
// colours exactly, so a colour picked from these files must be the very
// colour of the file's palette.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "platform/Files.h"

namespace palettes {

struct Rgb {
  int Red, Green, Blue;
};

inline Rgb FileColour(const BmpPalette& bmp, int index) {
  const auto at = static_cast<std::size_t>(4 * index);
  return {bmp[at + 2], bmp[at + 1], bmp[at]};
}

// GIMP's own layout: three right-aligned numbers, a tab, the entry's name.
inline std::string GimpPalette(const GamePalette& palette, std::string_view game, std::string_view option) {
  const BmpPalette bmp = MakeBmpPalette(palette);
  std::string text = "GIMP Palette\nName: GLIMMET " + std::string(game) + "\nColumns: 16\n";
  text += "# The colours of the BMP files that GLIMMET writes for " + std::string(game) + " (option " +
          std::string(option) + ").\n";
  text += "# Index 254 is transparent; 255 is never stored in a picture.\n";
  for (int i = 0; i < 256; ++i) {
    const Rgb c = FileColour(bmp, i);
    char line[64];
    std::snprintf(line, sizeof line, "%3d %3d %3d\tIndex %d%s\n", c.Red, c.Green, c.Blue, i,
                  i == TransparentIndex ? " transparent" : "");
    text += line;
  }
  return text;
}

// The format has no names and no comments; its lines end in CR LF.
inline std::string JascPalette(const GamePalette& palette) {
  const BmpPalette bmp = MakeBmpPalette(palette);
  std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
  for (int i = 0; i < 256; ++i) {
    const Rgb c = FileColour(bmp, i);
    text += std::to_string(c.Red) + " " + std::to_string(c.Green) + " " + std::to_string(c.Blue) + "\r\n";
  }
  return text;
}

// 256 red, green, blue triples, then the count of colours and the index of
// the transparent one, each 16 bits big-endian.
inline std::vector<std::uint8_t> AdobeColourTable(const GamePalette& palette) {
  const BmpPalette bmp = MakeBmpPalette(palette);
  std::vector<std::uint8_t> table;
  for (int i = 0; i < 256; ++i) {
    const Rgb c = FileColour(bmp, i);
    table.insert(table.end(), {static_cast<std::uint8_t>(c.Red), static_cast<std::uint8_t>(c.Green),
                               static_cast<std::uint8_t>(c.Blue)});
  }
  table.insert(table.end(), {0x01, 0x00, 0x00, static_cast<std::uint8_t>(TransparentIndex)});
  return table;
}

struct PaletteFile {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
};

inline std::vector<PaletteFile> PaletteFiles() {
  const auto bytes = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
  std::vector<PaletteFile> files;
  struct Game {
    std::string Name;
    std::string Option;
    const GamePalette& Palette;
  };
  for (const Game& game : {Game{"XCOM1", "-1", Xcom1Palette}, Game{"XCOM2", "-2", Xcom2Palette}}) {
    files.push_back({game.Name + ".gpl", bytes(GimpPalette(game.Palette, game.Name, game.Option))});
    files.push_back({game.Name + ".pal", bytes(JascPalette(game.Palette))});
    files.push_back({game.Name + ".act", AdobeColourTable(game.Palette)});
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
