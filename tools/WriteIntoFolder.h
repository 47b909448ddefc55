#pragma once
// The whole of a tool that writes files of the source tree (the demo set, the
// palette files) into a folder: the folder is its one optional argument, and
// a failed file operation is reported on standard error.
#include <iostream>
#include <string>

#include "base/Failures.h"

inline int WriteIntoFolder(int argc, char** argv, const char* tool, const char* defaultFolder,
                           void (*write)(const std::string& folder)) {
  if (argc > 2) {
    std::cerr << "usage: " << tool << " [FOLDER]\n";
    return 2;
  }
  const std::string folder = argc == 2 ? argv[1] : defaultFolder;
  try {
    write(folder);
  } catch (const FileError& error) {
    std::cerr << tool << ": cannot " << error.Operation << " " << error.Name << " (error " << error.Code << ")\n";
    return 1;
  }
  std::cout << "Wrote the files into " << folder << "\n";
  return 0;
}
