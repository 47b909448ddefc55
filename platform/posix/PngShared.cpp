#include "base/Failures.h"
#include "platform/PngFunctions.h"
#include "platform/posix/SharedLibrary.h"
#include "platform/posix/SystemPackages.h"

// The library file of the headers the program is built with: libpng checks
// at run time that its version and theirs agree.
static_assert(PNG_LIBPNG_VER_SONUM == 16, "the library's file name below follows the headers' version");

const PngFunctions& LoadPng() {
  static const PngFunctions table = LoadTable<PngFunctions, NoPngLibrary>(
      "libpng16.so.16", [] { return InstallHint("PNG files need libpng", "libpng 1.6", GLIMMET_PNG_PACKAGE); },
      [](void* library, PngFunctions& functions) {
        bool complete = true;
#define GLIMMET_PNG_TAKE(name) complete = complete && Take(library, "png_" #name, functions.name);
        GLIMMET_PNG_FUNCTIONS(GLIMMET_PNG_TAKE)
#undef GLIMMET_PNG_TAKE
        return complete;
      });
  return table;
}
