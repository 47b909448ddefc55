/*
 * Loads SDL2 on the first call and keeps one table of its functions for later calls; a failed load
 * throws NoScreen and is tried again at the next call.
 */
#include "base/Failures.h"
#include "platform/SdlFunctions.h"
#include "platform/posix/SharedLibrary.h"
#include "platform/posix/SystemPackages.h"

const SdlFunctions& LoadSdl() {
  static const SdlFunctions table = LoadTable<SdlFunctions, NoScreen>(
      "libSDL2-2.0.so.0", [] { return InstallHint("the window needs SDL2", "SDL2", GLIMMET_SDL2_PACKAGE); },
      [](void* library, SdlFunctions& functions) {
        bool complete = true;
// After a missing function the && skips further lookups, so the loader's reason that LoadTable
// reads still names that function.
#define GLIMMET_SDL_TAKE(name) complete = complete && Take(library, "SDL_" #name, functions.name);
        GLIMMET_SDL_FUNCTIONS(GLIMMET_SDL_TAKE)
#undef GLIMMET_SDL_TAKE
        return complete;
      });
  return table;
}
