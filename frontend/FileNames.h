#pragma once
// File names made from the command line. Only the file-name part of a path,
// the text after its last path separator ("/", on Windows also "\" and ":"),
// carries an extension: a "." in a folder name, "./" or "../" is part of the
// folder.
#include <cstdint>
#include <string>
#include <string_view>

// The name cut before the last "." of its file-name part.
std::string WithoutExtension(std::string_view name);

// The extension of name (its file-name part from the last "." on) is
// extension, without regard to ASCII case.
bool HasExtension(std::string_view name, std::string_view extension);

// The picture file of picture number for ExtractAll: beside the PCK file,
// the first five characters of the base name's file-name part, the number
// with at least three digits, and extension (".bmp" or ".png").
std::string ExtractAllName(std::string_view baseName, std::uint32_t number, std::string_view extension);

// The sheet of --sheet: beside the PCK file, the base name with "-sheet"
// and extension (".bmp" or ".png") after it: XCOM_0-sheet.png.
std::string SheetName(std::string_view baseName, std::string_view extension);

// The same names for one picture after another: the part before the number
// is made once, and each name is made in the same text.
class ExtractAllNames {
 public:
  ExtractAllNames(std::string_view baseName, std::string_view extension);
  // The name of picture number, which holds until the next call.
  const std::string& Of(std::uint32_t number);

 private:
  std::string Name;
  std::size_t PrefixLength = 0;
  std::string Extension;
};
