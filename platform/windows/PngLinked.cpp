// On Windows libpng is linked into glimmet.exe, which then needs no DLL
// beyond Windows' own: the table holds the linked functions' addresses.
#include "platform/PngFunctions.h"

const PngFunctions& LoadPng() {
  static const PngFunctions table = [] {
    PngFunctions linked;
#define GLIMMET_PNG_LINKED(name) linked.name = &::png_##name;
    GLIMMET_PNG_FUNCTIONS(GLIMMET_PNG_LINKED)
#undef GLIMMET_PNG_LINKED
    return linked;
  }();
  return table;
}
