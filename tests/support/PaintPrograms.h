#pragma once
// The programs that tests run as a modder would, to make or edit picture
// files: a test skips, saying so, where one is not installed.
#include <cstdlib>
#include <optional>
#include <string>

// The shell command ran and ended with status 0; its output is thrown away.
inline bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A Python that has Pillow, the image library of Python's programs.
inline std::optional<std::string> PythonWithPillow() {
  for (const char* python : {"python3", "/usr/bin/python3"})
    if (Succeeds(std::string(python) + " -c 'import PIL'")) return python;
  return std::nullopt;
}
