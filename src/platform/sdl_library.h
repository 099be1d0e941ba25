// SDL2, loaded only when a picture window or a tone is first wanted. Linked
// at start-up it would bring some fifty libraries with it and cost every run
// a few milliseconds, batch runs to a pipe included, which never open a
// window or sound a tone.
#pragma once

#include <SDL.h>

namespace platform {

// The SDL2 functions the window and the tone use, called through this table.
#define MIRVAL_SDL_FUNCTIONS(X) \
  X(CloseAudioDevice)           \
  X(CreateRenderer)             \
  X(CreateTexture)              \
  X(CreateWindow)               \
  X(DestroyRenderer)            \
  X(DestroyTexture)             \
  X(DestroyWindow)              \
  X(GetDisplayUsableBounds)     \
  X(GetRendererOutputSize)      \
  X(GetWindowDisplayMode)       \
  X(GetWindowID)                \
  X(InitSubSystem)              \
  X(LockTexture)                \
  X(OpenAudioDevice)            \
  X(PauseAudioDevice)           \
  X(PollEvent)                  \
  X(Quit)                       \
  X(QuitSubSystem)              \
  X(RenderClear)                \
  X(RenderCopy)                 \
  X(RenderPresent)              \
  X(RenderReadPixels)           \
  X(RenderSetIntegerScale)      \
  X(RenderSetLogicalSize)       \
  X(SetHint)                    \
  X(SetRenderDrawColor)         \
  X(SetWindowTitle)             \
  X(UnlockTexture)

struct SdlLibrary {
#define MIRVAL_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  MIRVAL_SDL_FUNCTIONS(MIRVAL_SDL_POINTER)
#undef MIRVAL_SDL_POINTER
};

// Loads SDL2 on the first call; nullptr when it cannot be loaded, and then no
// window opens and the tone falls back to the terminal's bell.
const SdlLibrary* Sdl();
// The library when it has been loaded, without loading it.
const SdlLibrary* SdlIfLoaded();

}  // namespace platform
