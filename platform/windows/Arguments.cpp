// The C runtime's argv holds the arguments in the ANSI code page, which
// loses every character outside it; the wide command line holds them all.
#include "platform/Arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows/WideText.h"

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(words[i]));
  ::LocalFree(words);
  return arguments;
}
