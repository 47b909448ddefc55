#include <dlfcn.h>

#include <string>

#include "platform/Failures.h"
#include "platform/SdlFunctions.h"

namespace {

constexpr const char* LibraryName = "libSDL2-2.0.so.0";

// What the loader said went wrong; it names the library file.
std::string LoadFailure() {
  const char* reason = ::dlerror();
  return reason != nullptr ? reason : std::string(LibraryName) + " cannot be loaded";
}

SdlFunctions LoadLibrary() {
  void* library = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw NoScreen{LoadFailure()};
  SdlFunctions table;
  bool complete = true;
  // A function the library lacks leaves its entry empty and the table unused.
#define GLIMMET_SDL_SYMBOL(name)                                                  \
  if (complete) {                                                                 \
    table.name = reinterpret_cast<decltype(table.name)>(::dlsym(library, "SDL_" #name)); \
    complete = table.name != nullptr;                                             \
  }
  GLIMMET_SDL_FUNCTIONS(GLIMMET_SDL_SYMBOL)
#undef GLIMMET_SDL_SYMBOL
  if (!complete) {
    const std::string reason = LoadFailure();
    ::dlclose(library);
    throw NoScreen{reason};
  }
  // The library stays loaded to the end of the process: it may leave
  // threads and handlers of its own behind after SDL_Quit.
  return table;
}

}  // namespace

const SdlFunctions& LoadSdl() {
  static const SdlFunctions table = LoadLibrary();
  return table;
}
