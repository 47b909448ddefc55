#pragma once
// A shared library loaded while the program runs, its functions taken by
// name into a table of the program's own: the window library and libpng.
#include <dlfcn.h>

#include <string>

// Fills entry with the library's function of that name; false when it has none.
template <typename Function>
bool Take(void* library, const char* name, Function& entry) {
  entry = reinterpret_cast<Function>(::dlsym(library, name));
  return entry != nullptr;
}

// Loads libraryName and fills a Table with take(library, table), which
// returns false when a function is missing. Throws Failure{reason}, the
// reason the loader's own, naming the library file, followed by hint() (what
// to install), when the library or a function cannot be found. The library stays loaded to the end of the
// process: the window library may leave threads and handlers of its own
// behind after SDL_Quit, and every PNG file of a run goes through libpng.
template <typename Table, typename Failure, typename Hint, typename TakeAll>
Table LoadTable(const char* libraryName, Hint hint, TakeAll take) {
  const auto failure = [libraryName, &hint] {
    const char* reason = ::dlerror();
    return Failure{(reason != nullptr ? reason : std::string(libraryName) + " cannot be loaded") + hint()};
  };
  void* library = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw failure();
  Table table;
  if (!take(library, table)) {
    const Failure reason = failure();
    ::dlclose(library);
    throw reason;
  }
  return table;
}
