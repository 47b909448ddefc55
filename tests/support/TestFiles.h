#pragma once
// Files for tests: a fresh temporary folder per test, and whole-file reads
// and writes.
#include <string>
#include <vector>

#include "support/Bytes.h"

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return Root; }
  // Path of name inside the folder.
  std::string operator/(const std::string& name) const { return Root + "/" + name; }

 private:
  std::string Root;
};

// Lets the owner read and change everything in folder again, as a test
// that took those rights away for a run needs to look at what it left.
void GiveBackToOwner(const std::string& folder);

void WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);
bool PathExists(const std::string& path);

// The regular files under folder, as paths relative to it, sorted.
std::vector<std::string> ListFiles(const std::string& folder);
