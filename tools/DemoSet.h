#pragma once
// The demo sprite set: thirty small pictures of our own drawing, coded with
// EncodePicture into DEMO.PCK and DEMO.TAB (2-byte entries). Everything here
// is integer arithmetic on fixed data, so the same bytes come out every time.
//
// Between them the pictures use every kind of code: pixels of all indexes 0
// to 253, transparent runs across row ends and over 250 positions, leading
// transparent rows and columns, heights from 1 to 62 rows, codes ending with
// one end marker and with two, and the longest code a canvas can give.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/PictureCode.h"
#include "base/LittleEndian.h"
#include "platform/Files.h"

namespace demo {

// Colour ramps of the first game's palette, lightest first.
inline constexpr std::uint8_t Grey = 0;
inline constexpr std::uint8_t Orange = 16;
inline constexpr std::uint8_t Red = 32;
inline constexpr std::uint8_t Green = 48;
inline constexpr std::uint8_t Brown = 96;
inline constexpr std::uint8_t Steel = 112;
inline constexpr std::uint8_t Blue = 128;
inline constexpr std::uint8_t Gold = 144;
inline constexpr std::uint8_t Purple = 192;

inline Canvas Blank(int rows) {
  Canvas canvas;
  canvas.Pixels.fill(TransparentIndex);
  canvas.Rows = static_cast<std::uint8_t>(rows);
  return canvas;
}

inline void Put(Canvas& canvas, int x, int y, std::uint8_t colour) {
  if (x < 0 || x >= PictureWidth || y < 0 || y >= canvas.Rows) return;
  canvas.Pixels[static_cast<std::size_t>(y * PictureWidth + x)] = colour;
}

inline void Fill(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Put(canvas, x, y, colour);
}

inline void Line(Canvas& canvas, int x0, int y0, int x1, int y1, std::uint8_t colour) {
  const int dx = x1 > x0 ? x1 - x0 : x0 - x1;
  const int dy = y1 > y0 ? y0 - y1 : y1 - y0;
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Put(canvas, x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

// A disc lit from the upper left: the ramp's light end where the light falls,
// its dark end on the far side.
inline void Ball(Canvas& canvas, int cx, int cy, int radius, std::uint8_t ramp) {
  const int lx = cx - radius / 2;
  const int ly = cy - radius / 2;
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius + radius) continue;
      const int light = (x - lx) * (x - lx) + (y - ly) * (y - ly);
      const int shade = light * 12 / (4 * radius * radius);
      Put(canvas, x, y, static_cast<std::uint8_t>(ramp + (shade > 12 ? 12 : shade)));
    }
}

// Pixel art: one string per row, placed with its top-left at (x, y). '.' is
// transparent; every other character is looked up in the colour list.
using ColourKey = std::initializer_list<std::pair<char, std::uint8_t>>;

inline void Draw(Canvas& canvas, int x, int y, std::initializer_list<std::string_view> rows, ColourKey key) {
  for (std::string_view row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i)
      for (const auto& [symbol, colour] : key)
        if (row[i] == symbol) Put(canvas, x + static_cast<int>(i), y, colour);
    ++y;
  }
}

// Digits of 5 by 7 cells, drawn three pixels to a cell with a shadow below right.
inline void Digit(Canvas& canvas, int digit) {
  static constexpr std::uint8_t Glyphs[10][7] = {
      {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},    {14, 17, 1, 2, 4, 8, 31},
      {31, 2, 4, 2, 1, 17, 14},     {2, 6, 10, 18, 31, 2, 2},   {31, 16, 30, 1, 1, 17, 14},
      {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},     {14, 17, 17, 14, 17, 17, 14},
      {14, 17, 17, 15, 1, 2, 12}};
  for (int pass = 0; pass < 2; ++pass)
    for (int row = 0; row < 7; ++row)
      for (int column = 0; column < 5; ++column)
        if (Glyphs[digit][row] & (16 >> column)) {
          const int x = 8 + column * 3 + (pass == 0 ? 1 : 0);
          const int y = 2 + row * 3 + (pass == 0 ? 1 : 0);
          Fill(canvas, x, y, x + 2, y + 2, pass == 0 ? Orange + 12 : Orange + 2);
        }
}

inline Canvas BallPicture() {
  Canvas canvas = Blank(40);
  Ball(canvas, 16, 27, 12, Red);
  return canvas;
}

inline Canvas CratePicture() {
  Canvas canvas = Blank(30);
  Fill(canvas, 2, 4, 29, 29, Brown + 6);
  for (int y = 8; y < 29; y += 5) Fill(canvas, 3, y, 28, y, Brown + 10);
  Line(canvas, 3, 5, 28, 28, Brown + 3);
  Line(canvas, 3, 28, 28, 5, Brown + 3);
  Fill(canvas, 2, 4, 29, 4, Brown + 12);
  Fill(canvas, 2, 29, 29, 29, Brown + 12);
  Fill(canvas, 2, 4, 2, 29, Brown + 12);
  Fill(canvas, 29, 4, 29, 29, Brown + 12);
  return canvas;
}

inline Canvas FigurePicture() {
  Canvas canvas = Blank(40);
  Draw(canvas, 8, 2,
       {"......hhhh......", ".....hhhhhh.....", ".....ffffff.....", ".....fefef.f....",
        ".....ffffff.....", "......ffff......", "....bbbbbbbb....", "...bbbbbbbbbb...",
        "..bb.bbbbbb.bb..", "..bb.bbbbbb.bb..", "..bb.bbbbbb.bb..", "..bb.bbbbbb.bb..",
        "..ff.bbbbbb.ff..", ".....kkkkkk.....", ".....bbbbbb.....", ".....bb..bb.....",
        ".....bb..bb.....", ".....bb..bb.....", ".....bb..bb.....", ".....bb..bb.....",
        ".....bb..bb.....", ".....bb..bb.....", "....kkk..kkk....", "....kkk..kkk...."},
       {{'h', Green + 10}, {'f', Orange + 4}, {'e', Grey + 15}, {'b', Blue + 6}, {'k', Grey + 12}});
  return canvas;
}

inline Canvas DigitPicture(int digit) {
  Canvas canvas = Blank(26);
  Digit(canvas, digit);
  return canvas;
}

// Every index that a picture can hold, 0 to 253, in order from the top left.
inline Canvas ChartPicture() {
  Canvas canvas = Blank(8);
  for (int index = 0; index < TransparentIndex; ++index)
    canvas.Pixels[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(index);
  return canvas;
}

// One row of grey fading from light to dark and back.
inline Canvas StripePicture() {
  Canvas canvas = Blank(1);
  for (int x = 0; x < PictureWidth; ++x) Put(canvas, x, 0, static_cast<std::uint8_t>(Grey + (x < 16 ? x : 31 - x)));
  return canvas;
}

// Nothing at all in 62 rows: the code is the leading row count alone.
inline Canvas EmptyPicture() { return Blank(MaxRows); }

// A lamp post as tall as a picture can be; the thin pole leaves long
// transparent runs across the row ends.
inline Canvas LampPicture() {
  Canvas canvas = Blank(MaxRows);
  Draw(canvas, 10, 0, {"...gggggg...", "..gyyyyyyg..", ".gyyyyyyyyg.", "gggggggggggg"},
       {{'g', Grey + 11}, {'y', Gold + 1}});
  Fill(canvas, 15, 4, 16, 57, Grey + 10);
  Fill(canvas, 13, 58, 18, 61, Grey + 12);
  return canvas;
}

// A moon high up and a hill at the foot, with more than 250 positions of sky between.
inline Canvas NightPicture() {
  Canvas canvas = Blank(50);
  Ball(canvas, 24, 5, 4, Gold);
  for (int x = 0; x < PictureWidth; ++x) {
    const int height = 8 - (x - 12) * (x - 12) / 24;
    Fill(canvas, x, 49 - (height > 2 ? height : 2), x, 49, Green + 9);
  }
  return canvas;
}

inline Canvas HeartPicture() {
  Canvas canvas = Blank(14);
  Draw(canvas, 7, 1,
       {".rrrr...rrrr.", "rrwrrr.rrrrrr", "rwrrrrrrrrrrr", "rrrrrrrrrrrrr", "rrrrrrrrrrrrd",
        ".rrrrrrrrrrd.", "..rrrrrrrrd..", "...rrrrrdd...", "....rrrdd....", ".....rdd.....",
        "......d......"},
       {{'r', Red + 3}, {'w', Red}, {'d', Red + 8}});
  return canvas;
}

inline Canvas ArrowPicture() {
  Canvas canvas = Blank(24);
  for (int y = 0; y < 10; ++y) Fill(canvas, 15 - y, y + 2, 16 + y, y + 2, Green + 4);
  Fill(canvas, 12, 12, 19, 23, Green + 6);
  return canvas;
}

inline Canvas TreePicture() {
  Canvas canvas = Blank(44);
  Ball(canvas, 16, 14, 13, Green);
  Fill(canvas, 14, 27, 17, 43, Brown + 9);
  Fill(canvas, 10, 43, 21, 43, Brown + 11);
  return canvas;
}

inline Canvas MushroomPicture() {
  Canvas canvas = Blank(20);
  Draw(canvas, 6, 2,
       {"......rrrrrrrr......", "....rrrrwwrrrrrr....", "...rrwwrrrrrrwwrr...", "..rrrwwrrrrrrwwrrr..",
        ".rrrrrrrrwwrrrrrrrr.", "rrrrrrrrrwwrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrr", "......ssssssss......",
        "......ssssssss......", "......ssssssss......", ".......ssssss.......", ".......ssssss.......",
        "......ssssssss......", ".....ssssssssss....."},
       {{'r', Red + 4}, {'w', Grey}, {'s', Grey + 3}});
  return canvas;
}

inline Canvas KeyPicture() {
  Canvas canvas = Blank(12);
  Draw(canvas, 2, 2,
       {".gggg...................", "gg..gg..................", "g....gggggggggggggggggg.",
        "g....gggggggggggggggggg.", "gg..gg...........g..g.g.", ".gggg............g..g.g."},
       {{'g', Gold + 2}});
  return canvas;
}

inline Canvas GemPicture() {
  Canvas canvas = Blank(18);
  for (int y = 0; y < 6; ++y) Fill(canvas, 10 - y, y + 2, 21 + y, y + 2, static_cast<std::uint8_t>(Purple + 2 + y));
  for (int y = 0; y < 9; ++y) Fill(canvas, 6 + y, y + 8, 25 - y, y + 8, static_cast<std::uint8_t>(Purple + 6 + y));
  return canvas;
}

inline Canvas HousePicture() {
  Canvas canvas = Blank(36);
  for (int y = 0; y < 14; ++y) Fill(canvas, 15 - y, y + 2, 16 + y, y + 2, Red + 6);
  Fill(canvas, 4, 16, 27, 35, Grey + 3);
  Fill(canvas, 13, 24, 18, 35, Brown + 8);
  Fill(canvas, 6, 19, 10, 23, Steel + 2);
  Fill(canvas, 21, 19, 25, 23, Steel + 2);
  return canvas;
}

// A grille of thin bars: every other pixel transparent in all 62 rows, which
// gives the longest code any picture can have.
inline Canvas GrillePicture() {
  Canvas canvas = Blank(MaxRows);
  for (int y = 0; y < MaxRows; ++y)
    for (int x = 0; x < PictureWidth; x += 2) Put(canvas, x, y, static_cast<std::uint8_t>(Grey + 6 + y % 4));
  return canvas;
}

inline Canvas SmileyPicture() {
  Canvas canvas = Blank(30);
  Ball(canvas, 16, 15, 13, Orange);
  Fill(canvas, 11, 9, 12, 12, Grey + 15);
  Fill(canvas, 20, 9, 21, 12, Grey + 15);
  for (int x = 9; x <= 23; ++x) Put(canvas, x, 21 - (x - 16) * (x - 16) / 12, Grey + 15);
  return canvas;
}

inline Canvas SwordPicture() {
  Canvas canvas = Blank(32);
  Line(canvas, 28, 3, 9, 22, Grey + 2);
  Line(canvas, 29, 3, 10, 22, Grey + 5);
  Line(canvas, 28, 2, 29, 2, Grey + 1);
  Line(canvas, 5, 18, 13, 26, Gold + 3);
  Line(canvas, 8, 23, 3, 28, Brown + 9);
  Line(canvas, 9, 24, 4, 29, Brown + 9);
  return canvas;
}

// A flag whose top starts right of the left edge of the first row.
inline Canvas FlagPicture() {
  Canvas canvas = Blank(28);
  Fill(canvas, 20, 0, 21, 27, Grey + 6);
  Fill(canvas, 4, 1, 19, 10, Blue + 4);
  Fill(canvas, 4, 4, 19, 6, Grey);
  Fill(canvas, 10, 1, 12, 10, Grey);
  return canvas;
}

inline Canvas SaucerPicture() {
  Canvas canvas = Blank(22);
  Draw(canvas, 0, 4,
       {"............dddddddd............", "..........dddddddddddd..........",
        ".........dddddddddddddd.........", "......hhhhhhhhhhhhhhhhhhhh......",
        "..hhhhhhhhhhhhhhhhhhhhhhhhhhhh..", "hhhhllhhhhllhhhhllhhhhllhhhhllhh",
        "ssssssssssssssssssssssssssssssss", "..ssssssssssssssssssssssssssss..",
        "......ssssssssssssssssssss......", "..........ssssssssssss.........."},
       {{'d', Steel + 1}, {'h', Grey + 5}, {'l', Gold}, {'s', Grey + 9}});
  for (int y = 14; y < 22; ++y) Fill(canvas, 13 - (y - 14), y, 18 + (y - 14), y, Green + 1);
  return canvas;
}

// The pictures of the set, in order.
inline std::vector<Canvas> DemoPictures() {
  std::vector<Canvas> pictures = {BallPicture(), CratePicture(), FigurePicture()};
  for (int digit = 0; digit < 10; ++digit) pictures.push_back(DigitPicture(digit));
  for (Canvas (*make)() : {ChartPicture, StripePicture, EmptyPicture, LampPicture, NightPicture, HeartPicture,
                           ArrowPicture, TreePicture, MushroomPicture, KeyPicture, GemPicture, HousePicture,
                           GrillePicture, SmileyPicture, SwordPicture, FlagPicture, SaucerPicture})
    pictures.push_back(make());
  return pictures;
}

// Writes folder/DEMO.PCK and folder/DEMO.TAB; a file error propagates.
inline void WriteDemoSet(const std::string& folder) {
  std::vector<std::uint8_t> pck;
  std::vector<std::uint8_t> tab;
  for (const Canvas& picture : DemoPictures()) {
    tab.resize(tab.size() + 2);
    PutWord(tab, tab.size() - 2, static_cast<std::uint16_t>(pck.size()));
    const PictureCode code = EncodePicture(picture);
    pck.insert(pck.end(), code.begin(), code.end());
  }
  for (const auto& [name, bytes] : {std::pair{"/DEMO.PCK", &pck}, std::pair{"/DEMO.TAB", &tab}}) {
    FileHandle file = CreateFile(folder + name);
    WriteBytes(file, *bytes);
    CloseFile(file);
  }
}

}  // namespace demo
