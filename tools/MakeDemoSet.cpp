// Writes the demo sprite set, DEMO.PCK and DEMO.TAB, into the folder given
// (demo/ of the source tree by default).
#include "tools/DemoSet.h"
#include "tools/WriteIntoFolder.h"

int main(int argc, char** argv) { return WriteIntoFolder(argc, argv, "MakeDemoSet", "demo", demo::WriteDemoSet); }
