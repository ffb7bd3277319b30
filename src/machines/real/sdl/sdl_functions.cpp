// The functions of SDL that the window and the sound card call, standing in for the library
// itself: each loads SDL the first time it is called and goes on to the library's own. So a run
// that shows no window and plays nothing never loads SDL, nor the dozens of libraries SDL loads
// in turn (the desktop's, the sound servers', their codecs'), which was most of what such a run
// cost to start.
//
// Where SDL cannot be loaded, the calls that come first (starting a subsystem, setting a hint,
// making a thread, opening a device or a window) answer as SDL does when it fails, so no window
// is shown and the music keeps its time on the timer; the rest are reached only after one of
// those succeeded, and answer with nothing done.
#include <SDL.h>

#include "machines/real/sdl/on_demand_library.h"

namespace machines::real::sdl {
namespace {

OnDemandLibrary& sdl_library() {
  // One for the process, as the library itself is: these functions stand in for it, and have
  // nowhere else to keep it.
  static OnDemandLibrary library("libSDL2-2.0.so.0");
  return library;
}

template <typename Function>
Function* sdl_function(const char* name) {
  return reinterpret_cast<Function*>(sdl_library().function(name));
}

}  // namespace
}  // namespace machines::real::sdl

// A function of SDL by its return type, name, parameters and their names, and what it answers
// when SDL is not there.
#define GREETING_SDL_FUNCTION(type, name, parameters, arguments, missing)               \
  extern "C" type name parameters {                                                     \
    static auto* const real = machines::real::sdl::sdl_function<decltype(name)>(#name); \
    return real != nullptr ? real arguments : missing;                                  \
  }
#define GREETING_SDL_PROCEDURE(name, parameters, arguments)                             \
  extern "C" void name parameters {                                                     \
    static auto* const real = machines::real::sdl::sdl_function<decltype(name)>(#name); \
    if (real != nullptr) real arguments;                                                \
  }

// Starting and ending, hints and errors.
GREETING_SDL_FUNCTION(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
GREETING_SDL_PROCEDURE(SDL_QuitSubSystem, (Uint32 flags), (flags))
GREETING_SDL_FUNCTION(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
GREETING_SDL_FUNCTION(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value),
                      SDL_FALSE)
GREETING_SDL_FUNCTION(const char*, SDL_GetError, (void), (), "the SDL library is not installed")

// Threads.
GREETING_SDL_FUNCTION(SDL_Thread*, SDL_CreateThread,
                      (SDL_ThreadFunction function, const char* name, void* data),
                      (function, name, data), nullptr)
GREETING_SDL_PROCEDURE(SDL_WaitThread, (SDL_Thread * thread, int* status), (thread, status))

// Sound.
GREETING_SDL_FUNCTION(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                      (const char* device, int capture, const SDL_AudioSpec* desired,
                       SDL_AudioSpec* obtained, int allowed_changes),
                      (device, capture, desired, obtained, allowed_changes), 0)
GREETING_SDL_PROCEDURE(SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause_on),
                       (device, pause_on))
GREETING_SDL_PROCEDURE(SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device))
GREETING_SDL_FUNCTION(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)
GREETING_SDL_FUNCTION(SDL_AudioStatus, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID device),
                      (device), SDL_AUDIO_STOPPED)
GREETING_SDL_PROCEDURE(SDL_LockAudioDevice, (SDL_AudioDeviceID device), (device))
GREETING_SDL_PROCEDURE(SDL_UnlockAudioDevice, (SDL_AudioDeviceID device), (device))

// The window and its events.
GREETING_SDL_FUNCTION(SDL_Window*, SDL_CreateWindow,
                      (const char* title, int x, int y, int width, int height, Uint32 flags),
                      (title, x, y, width, height, flags), nullptr)
GREETING_SDL_PROCEDURE(SDL_DestroyWindow, (SDL_Window * window), (window))
GREETING_SDL_FUNCTION(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
GREETING_SDL_FUNCTION(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags),
                      (window, flags), -1)
GREETING_SDL_FUNCTION(int, SDL_GetDisplayUsableBounds, (int display, SDL_Rect* rect),
                      (display, rect), -1)
GREETING_SDL_PROCEDURE(SDL_StartTextInput, (void), ())
GREETING_SDL_FUNCTION(int, SDL_WaitEvent, (SDL_Event * event), (event), 0)
GREETING_SDL_FUNCTION(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout),
                      0)
GREETING_SDL_FUNCTION(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
GREETING_SDL_FUNCTION(int, SDL_PushEvent, (SDL_Event * event), (event), -1)
GREETING_SDL_FUNCTION(Uint32, SDL_RegisterEvents, (int count), (count), static_cast<Uint32>(-1))

// Drawing.
GREETING_SDL_FUNCTION(SDL_Renderer*, SDL_CreateRenderer,
                      (SDL_Window * window, int index, Uint32 flags), (window, index, flags),
                      nullptr)
GREETING_SDL_PROCEDURE(SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
GREETING_SDL_FUNCTION(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h),
                      (renderer, w, h), -1)
GREETING_SDL_FUNCTION(SDL_bool, SDL_RenderTargetSupported, (SDL_Renderer * renderer), (renderer),
                      SDL_FALSE)
GREETING_SDL_FUNCTION(int, SDL_SetRenderTarget, (SDL_Renderer * renderer, SDL_Texture* texture),
                      (renderer, texture), -1)
GREETING_SDL_FUNCTION(int, SDL_SetRenderDrawColor,
                      (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                      (renderer, r, g, b, a), -1)
GREETING_SDL_FUNCTION(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)
GREETING_SDL_FUNCTION(int, SDL_RenderCopy,
                      (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* source,
                       const SDL_Rect* destination),
                      (renderer, texture, source, destination), -1)
GREETING_SDL_PROCEDURE(SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
GREETING_SDL_FUNCTION(SDL_Texture*, SDL_CreateTexture,
                      (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
                      (renderer, format, access, w, h), nullptr)
GREETING_SDL_PROCEDURE(SDL_DestroyTexture, (SDL_Texture * texture), (texture))
GREETING_SDL_FUNCTION(int, SDL_UpdateTexture,
                      (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
                      (texture, rect, pixels, pitch), -1)
GREETING_SDL_FUNCTION(int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode mode),
                      (texture, mode), -1)
GREETING_SDL_FUNCTION(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode mode),
                      (texture, mode), -1)
