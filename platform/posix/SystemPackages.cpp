#include "platform/posix/SystemPackages.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace {

// The value of a line "NAME=value" or NAME="value", without its quotes.
std::string_view Value(std::string_view line, std::string_view name) {
  if (!line.starts_with(name) || line.substr(name.size(), 1) != "=") return {};
  std::string_view value = line.substr(name.size() + 1);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

bool NamesDebian(std::string_view words) {
  for (std::size_t at = 0; at <= words.size();) {
    const std::size_t end = std::min(words.find(' ', at), words.size());
    if (words.substr(at, end - at) == "debian") return true;
    at = end + 1;
  }
  return false;
}

// The text of os-release, at most its first 64 KB (it is a few hundred
// bytes); read with the bare calls, since the streams of the standard
// library would add their start-up to every run of the program.
std::string OsRelease() {
  constexpr std::size_t MostBytes = 64 * 1024;
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) continue;
    std::string text(MostBytes, '\0');
    std::size_t size = 0;
    while (size < MostBytes) {
      const ssize_t got = ::read(file, text.data() + size, MostBytes - size);
      if (got <= 0) break;
      size += static_cast<std::size_t>(got);
    }
    ::close(file);
    text.resize(size);
    return text;
  }
  return {};
}

}  // namespace

bool DebianLike(std::string_view osRelease) {
  for (std::size_t at = 0; at < osRelease.size();) {
    const std::size_t end = std::min(osRelease.find('\n', at), osRelease.size());
    const std::string_view line = osRelease.substr(at, end - at);
    if (NamesDebian(Value(line, "ID")) || NamesDebian(Value(line, "ID_LIKE"))) return true;
    at = end + 1;
  }
  return false;
}

std::string InstallHint(std::string_view need, std::string_view library, std::string_view debianPackage) {
  std::string hint = "; ";
  hint.append(need).append(": install ");
  if (DebianLike(OsRelease()))
    hint.append("the package ").append(debianPackage).append(".");
  else
    hint.append(library).append(" from your system's packages.");
  return hint;
}
