// The one function of libasound that the sound card's source calls, standing in for the library
// as SDL's functions do (machines/real/sdl/sdl_functions.cpp): it loads libasound, by the name
// SDL loads it by, only when the sound card is first opened.
#include <alsa/asoundlib.h>

#include "machines/real/sdl/on_demand_library.h"

extern "C" int snd_lib_error_set_handler(snd_lib_error_handler_t handler) {
  // One for the process, as the library itself is.
  static machines::real::sdl::OnDemandLibrary library("libasound.so.2");
  static auto* const real = reinterpret_cast<decltype(&snd_lib_error_set_handler)>(
      library.function("snd_lib_error_set_handler"));
  // Without the library there are no messages of its own to keep quiet.
  return real != nullptr ? real(handler) : 0;
}
