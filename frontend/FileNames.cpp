#include "frontend/FileNames.h"

#include <algorithm>
#include <array>

#include "base/Text.h"
#include "platform/PathSeparators.h"

namespace {

// Where the file-name part of name begins: after its last path separator.
std::size_t FileNameStart(std::string_view name) {
  const std::size_t separator = name.find_last_of(PathSeparators);
  return separator == std::string_view::npos ? 0 : separator + 1;
}

// Where the extension of name begins: at the last "." of its file-name
// part; npos when that part has none.
std::size_t ExtensionStart(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot < FileNameStart(name) ? std::string_view::npos : dot;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Only the last "." starts the extension, so that "XCOM_0.edit.PCK" stays a
// set of its own instead of naming XCOM_0.PCK.
std::string WithoutExtension(std::string_view name) { return std::string(name.substr(0, ExtensionStart(name))); }

bool HasExtension(std::string_view name, std::string_view extension) {
  const std::size_t dot = ExtensionStart(name);
  if (dot == std::string_view::npos) return false;
  const std::string_view own = name.substr(dot);
  return own.size() == extension.size() && std::equal(own.begin(), own.end(), extension.begin(), [](char a, char b) {
           return AsciiLower(a) == AsciiLower(b);
         });
}

ExtractAllNames::ExtractAllNames(std::string_view baseName, std::string_view extension, std::string_view folder)
    : Extension(extension) {
  const std::size_t start = FileNameStart(baseName);
  const std::string stem = LeftPart(baseName.substr(start), 5);
  Name = folder.empty() ? std::string(baseName.substr(0, start)).append(stem) : JoinPath(folder, stem);
  PrefixLength = Name.size();
}

const std::string& ExtractAllNames::Of(std::uint32_t number) {
  // At least three digits: ZeroPad(number, 3, '0') without a text of its own.
  std::array<char, 10> digits;
  std::size_t first = digits.size();
  do {
    digits[--first] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (first > digits.size() - 3) digits[--first] = '0';
  Name.resize(PrefixLength);
  Name.append(digits.data() + first, digits.size() - first).append(Extension);
  return Name;
}

std::string ExtractAllName(std::string_view baseName, std::uint32_t number, std::string_view extension,
                           std::string_view folder) {
  return ExtractAllNames(baseName, extension, folder).Of(number);
}

std::string_view FileNamePart(std::string_view name) { return name.substr(FileNameStart(name)); }

std::string_view FolderPart(std::string_view name) { return name.substr(0, FileNameStart(name)); }

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty() || folder == "." || IsRootedPath(name)) return std::string(name);
  std::string path(folder);
  if (PathSeparators.find(path.back()) == std::string_view::npos) path += JoiningSeparator;
  return path.append(name);
}

std::string SheetName(std::string_view baseName, std::string_view extension, std::string_view folder) {
  if (folder.empty()) return JoinText(baseName, "-sheet", extension);
  return JoinPath(folder, JoinText(FileNamePart(baseName), "-sheet", extension));
}
