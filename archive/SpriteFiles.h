#pragma once
// The two files of a sprite set, named once from the base name: every part
// of the program that opens them gets these names.
#include <string>
#include <string_view>

struct SpriteFiles {
  std::string Pck;  // base name + ".pck"
  std::string Tab;  // base name + ".tab"
};

SpriteFiles SpriteFilesOf(std::string_view baseName);
