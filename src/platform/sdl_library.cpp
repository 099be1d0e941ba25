/*
 * Loads the SDL2 shared library at most once and fills the function table by name; Sdl tries on
 * its first call and remembers the outcome, while SdlIfLoaded never tries.
 */
#include "platform/sdl_library.h"

#include <dlfcn.h>

namespace platform {

namespace {

SdlLibrary g_library;
bool g_tried = false;
bool g_loaded = false;

bool Load() {
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  // The table counts as loaded only when every listed name resolved; one missing symbol makes both
  // functions return nullptr for the rest of the run.
  bool complete = true;
#define MIRVAL_SDL_RESOLVE(name)                                                      \
  g_library.name = reinterpret_cast<decltype(g_library.name)>(dlsym(handle, "SDL_" #name)); \
  complete = complete && g_library.name != nullptr;
  MIRVAL_SDL_FUNCTIONS(MIRVAL_SDL_RESOLVE)
#undef MIRVAL_SDL_RESOLVE
  return complete;
}

}  // namespace

const SdlLibrary* Sdl() {
  if (!g_tried) {
    g_tried = true;
    g_loaded = Load();
  }
  return g_loaded ? &g_library : nullptr;
}

const SdlLibrary* SdlIfLoaded() { return g_loaded ? &g_library : nullptr; }

}  // namespace platform
