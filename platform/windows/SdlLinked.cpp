// On Windows SDL2 is linked into glimmet.exe, which then needs no DLL beyond
// Windows' own: the table holds the linked functions' addresses.
#include "platform/SdlFunctions.h"

const SdlFunctions& LoadSdl() {
  static const SdlFunctions table = [] {
    SdlFunctions linked;
#define GLIMMET_SDL_LINKED(name) linked.name = &::SDL_##name;
    GLIMMET_SDL_FUNCTIONS(GLIMMET_SDL_LINKED)
#undef GLIMMET_SDL_LINKED
    return linked;
  }();
  return table;
}
