#include "platform/Arguments.h"

// The bytes of each argument are taken as they are: POSIX names are bytes.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}
