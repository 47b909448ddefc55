// Writes the demo sprite set, DEMO.PCK and DEMO.TAB, into the folder given
// (demo/ of the source tree by default).
#include <iostream>
#include <string>

#include "base/Failures.h"
#include "tools/DemoSet.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: MakeDemoSet [FOLDER]\n";
    return 2;
  }
  const std::string folder = argc == 2 ? argv[1] : "demo";
  try {
    demo::WriteDemoSet(folder);
  } catch (const FileError& error) {
    std::cerr << "MakeDemoSet: cannot " << error.Operation << " " << error.Name << " (error " << error.Code << ")\n";
    return 1;
  }
  std::cout << "Wrote " << folder << "/DEMO.PCK and " << folder << "/DEMO.TAB\n";
  return 0;
}
