#pragma once
// The functions of the window library (SDL2) that the picture window calls,
// all reached through one table, so that the program starts without the
// library and its own dependencies (X11, Wayland, sound ...): x, e and r
// never load it, and v loads it when it opens its window.
//
// LoadSdl fills the table once per process. On Linux it loads the shared
// library at that moment and takes each function from it by name
// (SdlLibrary.cpp). On Windows SDL2 is linked into the program, and the
// table holds the linked functions' addresses (SdlLinked.cpp).
// Only this header and the loader know where the functions come from.
#include <SDL.h>

// Every function of the table, by its name without the "SDL_" prefix.
#define GLIMMET_SDL_FUNCTIONS(X)                                                                        \
  X(CreateRenderer) X(CreateTexture) X(CreateWindow) X(Delay) X(DestroyRenderer) X(DestroyTexture)      \
  X(DestroyWindow) X(GetCurrentVideoDriver) X(GetDisplayUsableBounds) X(GetError) X(GetNumVideoDrivers) \
  X(GetVideoDriver) X(InitSubSystem) X(PollEvent) X(PushEvent) X(Quit) X(RegisterEvents) X(RenderClear) \
  X(RenderCopy) X(RenderPresent) X(RenderSetLogicalSize) X(SetHint) X(SetRenderDrawColor) X(ShowWindow) \
  X(StopTextInput) X(UpdateTexture) X(WaitEvent)

struct SdlFunctions {
#define GLIMMET_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  GLIMMET_SDL_FUNCTIONS(GLIMMET_SDL_POINTER)
#undef GLIMMET_SDL_POINTER
};

// The table, every entry filled. Throws NoScreen, its reason naming the
// library, when the library or one of its functions cannot be found; a
// later call tries again.
const SdlFunctions& LoadSdl();
