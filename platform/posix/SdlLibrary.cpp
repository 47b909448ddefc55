#include <dlfcn.h>

#include <string>

#include "base/Failures.h"
#include "platform/SdlFunctions.h"

namespace {

constexpr const char* LibraryName = "libSDL2-2.0.so.0";

// What the loader said went wrong; it names the library file.
std::string LoadFailure() {
  const char* reason = ::dlerror();
  return reason != nullptr ? reason : std::string(LibraryName) + " cannot be loaded";
}

// Fills entry with the library's function of that name; false when it has none.
template <typename Function>
bool Take(void* library, const char* name, Function& entry) {
  entry = reinterpret_cast<Function>(::dlsym(library, name));
  return entry != nullptr;
}

SdlFunctions OpenLibrary() {
  void* library = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw NoScreen{LoadFailure()};
  SdlFunctions table;
  bool complete = true;
#define GLIMMET_SDL_TAKE(name) complete = complete && Take(library, "SDL_" #name, table.name);
  GLIMMET_SDL_FUNCTIONS(GLIMMET_SDL_TAKE)
#undef GLIMMET_SDL_TAKE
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
  static const SdlFunctions table = OpenLibrary();
  return table;
}
