/*
 * Keeps one temporary folder in a function-local static, so every function here works on the same
 * path.
 */
#include "fuzz/Sandbox.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace {

struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmet-fuzz-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Path = pattern;
  }
  ~Folder() {
    // An exception leaving the destructor would terminate the process.
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  std::string Path;
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

}  // namespace

const std::string& SandboxFolder() { return TheFolder().Path; }

void ClearSandbox() {
  // The folder itself stays, so it can remain the current one after EnterSandbox.
  for (const auto& entry : std::filesystem::directory_iterator(SandboxFolder())) std::filesystem::remove_all(entry.path());
}

void EnterSandbox() {
  if (::chdir(SandboxFolder().c_str()) != 0) throw std::runtime_error("cannot enter the sandbox folder");
}
