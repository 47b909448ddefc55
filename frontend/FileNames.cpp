#include "frontend/FileNames.h"

#include "base/Text.h"
#include "platform/PathSeparators.h"

namespace {

// Where the file-name part of name begins: after its last path separator.
std::size_t FileNameStart(std::string_view name) {
  const std::size_t separator = name.find_last_of(PathSeparators);
  return separator == std::string_view::npos ? 0 : separator + 1;
}

}  // namespace

// Only the last "." starts the extension, so that "XCOM_0.edit.PCK" stays a
// set of its own instead of naming XCOM_0.PCK.
std::string WithoutExtension(std::string_view name) {
  const std::size_t start = FileNameStart(name);
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot < start ? name : name.substr(0, dot));
}

std::string ExtractAllName(std::string_view baseName, std::uint32_t number, std::string_view extension) {
  const std::size_t start = FileNameStart(baseName);
  const std::string stem = LeftPart(baseName.substr(start), 5);
  const std::string digits = ZeroPad(number, 3, '0');
  std::string name;
  name.reserve(start + stem.size() + digits.size() + extension.size());
  name.append(baseName.substr(0, start)).append(stem).append(digits).append(extension);
  return name;
}
