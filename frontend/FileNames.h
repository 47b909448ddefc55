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

// The picture file of picture number for ExtractAll: in folder, or beside
// the PCK file where folder is empty, the first five characters of the base
// name's file-name part, the number with at least three digits, and
// extension (".bmp" or ".png").
std::string ExtractAllName(std::string_view baseName, std::uint32_t number, std::string_view extension,
                           std::string_view folder = {});

// The sheet of --sheet: the base name with "-sheet" and extension (".bmp"
// or ".png") after it, XCOM_0-sheet.png: beside the PCK file where folder is
// empty, else in folder without the base name's own folders.
std::string SheetName(std::string_view baseName, std::string_view extension, std::string_view folder = {});

// The same names for one picture after another: the part before the number
// is made once, and each name is made in the same text.
class ExtractAllNames {
 public:
  ExtractAllNames(std::string_view baseName, std::string_view extension, std::string_view folder = {});
  // The name of picture number, which holds until the next call.
  const std::string& Of(std::uint32_t number);

 private:
  std::string Name;
  std::size_t PrefixLength = 0;
  std::string Extension;
};

// The file-name part of name, and the folder part before it (up to and
// including its last path separator; empty for a name without one).
std::string_view FileNamePart(std::string_view name);
std::string_view FolderPart(std::string_view name);

// name inside folder: after a path separator where folder does not end
// with one. A name that starts at a root of its own ("/...", on Windows also
// a drive) stays as it is, and so does any name in "." or in no folder.
std::string JoinPath(std::string_view folder, std::string_view name);
